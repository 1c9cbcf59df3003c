#include "clipboard/capture_rules.hpp"

#include <algorithm>
#include <limits>

namespace clipboard {

FormatRule format_rule(const config::Config& config, std::string_view name) {
    for (const auto& row : config.format_filters) {
        if (row.format_name == name) return {row.action == config::FilterAction::Add, row.limit_size, row.save};
    }
    return {config.format_filter_default == config::FilterAction::Add, 0, false};
}

bool fits_format_limit(uint64_t size, uint64_t limit) { return size != 0 && (limit == 0 || size <= limit); }

bool over_total_limit(uint64_t total, uint64_t capture_total_limit) {
    return capture_total_limit != 0 && total > capture_total_limit;
}

bool window_filters_match(std::string_view title, std::string_view class_name,
                          std::span<const config::WindowFilter> filters) {
    return std::ranges::any_of(filters, [&](const config::WindowFilter& row) {
        if (!row.ignore || (row.title.empty() && row.class_name.empty())) return false;
        return (row.title.empty() || title.find(row.title) != std::string_view::npos) &&
               (row.class_name.empty() || row.class_name == class_name);
    });
}

std::chrono::milliseconds quiet_period(uint64_t add_interval_ms) {
    constexpr uint64_t longest = std::numeric_limits<int32_t>::max();
    return std::chrono::milliseconds(std::clamp<uint64_t>(add_interval_ms, 1, longest));
}

std::optional<store::HistoryEntry> take_overlapping(std::deque<store::HistoryEntry>& history, uint64_t hash,
                                                    config::OverlapCheck check) {
    if (hash == 0 || history.empty() || check == config::OverlapCheck::None) return std::nullopt;
    auto end = check == config::OverlapCheck::Last ? history.begin() + 1 : history.end();
    auto found = std::find_if(history.begin(), end, [&](const store::HistoryEntry& e) { return e.meta.hash == hash; });
    if (found == end) return std::nullopt;
    store::HistoryEntry taken = std::move(*found);
    history.erase(found);
    return taken;
}

}  // namespace clipboard
