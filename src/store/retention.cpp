/*
 * Computes how many history entries are kept and cuts the entries past that count off the back of
 * the deque.
 */
#include "store/retention.hpp"

#include <algorithm>
#include <limits>

namespace store {

uint32_t retention_limit(const config::HistoryConfig& history) {
    const auto& grouping = history.grouping;
    if (!grouping.enabled) return history.max;
    constexpr uint64_t kMax = std::numeric_limits<uint32_t>::max();
    // The product is taken in 64 bits and clamped, then visible_items is added and the sum clamped
    // again. Example: 100 folders × 50 items + 20 visible gives 5020.
    const uint64_t grouped = std::min<uint64_t>(uint64_t{grouping.folders} * grouping.items_per_folder, kMax);
    return static_cast<uint32_t>(std::min<uint64_t>(grouped + grouping.visible_items, kMax));
}

std::vector<HistoryEntry> trim_history(std::deque<HistoryEntry>& history, const config::HistoryConfig& settings) {
    const uint32_t limit = retention_limit(settings);
    std::vector<HistoryEntry> removed;
    // A limit of 0 means no limit, so nothing is removed.
    if (limit == 0 || history.size() <= limit) return removed;
    removed.reserve(history.size() - limit);
    while (history.size() > limit) {
        removed.push_back(std::move(history.back()));
        history.pop_back();
    }
    return removed;
}

}  // namespace store
