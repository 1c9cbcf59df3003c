#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/config.hpp"

namespace store {

// One numbered folder of the grouped history: the entries with indexes
// start ≤ i < end, 0 being the newest.
struct HistoryGroup {
    std::string label;
    uint64_t start = 0;
    uint64_t end = 0;

    friend bool operator==(const HistoryGroup&, const HistoryGroup&) = default;
};

struct HistoryGroups {
    uint64_t visible = 0;  // how many of the newest entries are shown plainly
    std::vector<HistoryGroup> groups;

    friend bool operator==(const HistoryGroups&, const HistoryGroups&) = default;
};

// The division of a history of `entries` entries into the plainly shown ones
// and at most `folders` groups of `items_per_folder`; no group is empty.
// `enabled` is not read: callers ask only while grouping is on.
HistoryGroups group_history(uint64_t entries, const config::HistoryGroupingConfig& grouping);

// A group's label from `folder_name_format`: "%1" is `first`, "%2" is `last`,
// "%%" is "%", any other "%" is dropped with the character after it. An empty
// format gives "{first} - {last}".
std::string group_label(const std::string& format, uint64_t first, uint64_t last);

}  // namespace store
