/*
 * Formats byte counts as sizes with Japanese labels and builds the over-limit message, which shows
 * both the rounded and the exact total.
 */
#include "clipboard/size_text.hpp"

#include <array>
#include <string_view>

#include <fmt/format.h>

namespace clipboard {

std::string size_text(uint64_t bytes, LargestUnit largest) {
    if (bytes < 1024) return fmt::format("{} バイト", bytes);
    constexpr std::array<std::string_view, 4> units = {"KB", "MB", "GB", "TB"};
    // Starts already in KB: 1536 gives 1.5 KB, while 3 GiB is divided twice more to 3.0 GB; with
    // `largest` as MB it stops at 3072.0 MB.
    double x = static_cast<double>(bytes) * (1.0 / 1024.0);
    size_t unit = 0;
    while (x >= 1024.0 && unit < static_cast<size_t>(largest)) {
        x /= 1024.0;
        ++unit;
    }
    return fmt::format("{:.1f} {}", x, units[unit]);
}

std::string over_limit_detail(uint64_t total, uint64_t limit) {
    return fmt::format(
        "コピーした内容の大きさの合計（{}、{} バイト）が上限（{}）を超えたため、取り込みませんでした。\n"
        "上限は、設定画面の「形式フィルタ」の「コピーの合計の上限」で変えられます。",
        size_text(total), total, size_text(limit));
}

}  // namespace clipboard
