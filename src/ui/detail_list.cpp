/*
 * Builds a plain-text block: a title line, then one indented line for each item up to `shown`,
 * then a count of the items left out. With 25 items and the default 20, the last line reads "ほか 5
 * 件".
 */
#include "ui/detail_list.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace ui {

std::string format_detail_list(std::string_view title, const std::vector<std::string>& items, size_t shown) {
    std::string out = fmt::format("{}:\n", title);
    const size_t listed = std::min(items.size(), shown);
    for (size_t i = 0; i < listed; ++i) fmt::format_to(std::back_inserter(out), "  {}\n", items[i]);
    if (items.size() > listed) fmt::format_to(std::back_inserter(out), "  ほか {} 件\n", items.size() - listed);
    return out;
}

}  // namespace ui
