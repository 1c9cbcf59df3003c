#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "config/config.hpp"
#include "store/records.hpp"

namespace store {

// How many entries the history keeps; 0 means no limit. With grouping on it
// is what the groups can show: visible_items + folders × items_per_folder,
// saturating at the largest 32-bit value; otherwise history.max.
uint32_t retention_limit(const config::HistoryConfig& history);

// Takes the entries beyond the limit off the back (the oldest) and returns
// them, oldest first. The caller holds the data lock and counts the change.
std::vector<HistoryEntry> trim_history(std::deque<HistoryEntry>& history, const config::HistoryConfig& settings);

}  // namespace store
