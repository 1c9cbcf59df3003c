#include "store/grouping.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "utf/chars.hpp"

namespace store {
namespace {

// The byte length of the character that starts at `s[i]` (a stray byte is a
// character of its own), never past the end.
size_t char_length(const std::string& s, size_t i) {
    size_t n = 1;
    while (i + n < s.size() && !utf::starts_char(s[i + n])) ++n;
    return n;
}

}  // namespace

std::string group_label(const std::string& format, uint64_t first, uint64_t last) {
    if (format.empty()) return fmt::format("{} - {}", first, last);
    std::string out;
    for (size_t i = 0; i < format.size();) {
        if (format[i] != '%') {
            const size_t n = char_length(format, i);
            out.append(format, i, n);
            i += n;
            continue;
        }
        if (i + 1 == format.size()) break;  // a trailing "%" is dropped
        const char next = format[i + 1];
        if (next == '1') out += fmt::format("{}", first);
        else if (next == '2') out += fmt::format("{}", last);
        else if (next == '%') out.push_back('%');
        i += 1 + char_length(format, i + 1);
    }
    return out;
}

HistoryGroups group_history(uint64_t entries, const config::HistoryGroupingConfig& grouping) {
    HistoryGroups result;
    result.visible = std::min<uint64_t>(grouping.visible_items, entries);
    const uint64_t per_folder = grouping.items_per_folder;
    if (per_folder == 0) return result;
    // No overflow: visible + (j + 1) × per_folder < 2^32 × 2^32.
    for (uint64_t j = 0; j < grouping.folders; ++j) {
        const uint64_t start = grouping.visible_items + j * per_folder;
        if (start >= entries) break;
        const uint64_t last = start + per_folder;
        result.groups.push_back({group_label(grouping.folder_name_format, start + 1, last), start,
                                 std::min(entries, last)});
    }
    return result;
}

}  // namespace store
