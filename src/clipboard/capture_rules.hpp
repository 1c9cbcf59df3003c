#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string_view>

#include "config/config.hpp"
#include "store/records.hpp"

// The settings-driven decisions of a capture, without the clipboard.
namespace clipboard {

// What the format filters say about one format name: the first row with that
// exact name decides; a name without a row takes format_filter_default, has
// no limit and is never saved.
struct FormatRule {
    bool add = false;
    uint64_t limit = 0;  // 0 = none
    bool save = false;
};

FormatRule format_rule(const config::Config& config, std::string_view name);

// Whether data of this size is taken: never empty data, and a size equal to
// the limit still fits.
bool fits_format_limit(uint64_t size, uint64_t limit);

bool over_total_limit(uint64_t total, uint64_t capture_total_limit);

// Whether a window with this title and class name is one whose copies are
// ignored: the first ignoring row whose non-empty title occurs in the title
// and whose non-empty class name equals the class name; a row with neither
// never matches. Exact, case-sensitive byte comparisons.
bool window_filters_match(std::string_view title, std::string_view class_name,
                          std::span<const config::WindowFilter> filters);

// The quiet period after a change: add_interval_ms, at least 1 ms, and at
// most about 24 days (a longer wait could not be scheduled).
std::chrono::milliseconds quiet_period(uint64_t add_interval_ms);

// Takes out the older entry that a new one with `hash` replaces: with Last
// the newest entry when its hash is equal, with All the first equal one from
// the front, with None nothing. A hash of 0 never matches.
std::optional<store::HistoryEntry> take_overlapping(std::deque<store::HistoryEntry>& history, uint64_t hash,
                                                    config::OverlapCheck check);

}  // namespace clipboard
