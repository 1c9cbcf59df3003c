/*
 * Builds the second text line of a list row. For a folder it gives the item and folder counts. For
 * an entry it gives how long ago it changed and its formats, where age_seconds turns two double
 * timestamps into a clamped count that age_text buckets.
 */
#include "viewer/row_info.hpp"

#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace viewer {

uint64_t age_seconds(double now, double modified) {
    const double span = now - modified;
    if (std::isnan(span) || span <= 0) return 0;
    // 2^64 is exact as a double; every double below it fits.
    constexpr double kLimit = 18446744073709551616.0;
    // The check comes before the cast, since converting a double at or above 2^64 to uint64_t is
    // undefined; inf lands here too.
    if (span >= kLimit) return std::numeric_limits<uint64_t>::max();
    return static_cast<uint64_t>(span);
}

// Each division rounds down: 59 gives "たった今", 7199 gives 1 hour and 172799 gives 1 day.
std::string age_text(uint64_t seconds) {
    if (seconds < 60) return "たった今";
    if (seconds < 3600) return fmt::format("{}分前", seconds / 60);
    if (seconds < 86400) return fmt::format("{}時間前", seconds / 3600);
    return fmt::format("{}日前", seconds / 86400);
}

std::string row_info_text(const ListRow& row, double now) {
    if (row.is_folder) {
        const uint64_t items = row.item_count, folders = row.folder_count;
        if (items && folders) return fmt::format("フォルダ — 項目 {} 件、フォルダ {} 個", items, folders);
        if (items) return fmt::format("フォルダ — 項目 {} 件", items);
        if (folders) return fmt::format("フォルダ — フォルダ {} 個", folders);
        return "フォルダ — 空";
    }
    // An entry with no formats gets no second line at all, not even its age.
    if (row.formats.empty()) return {};
    return fmt::format("{} — {}", age_text(age_seconds(now, row.modified)), row.formats);
}

}  // namespace viewer
