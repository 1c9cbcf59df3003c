#include "ui/detail_list.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace ui {

std::string format_detail_list(std::string_view title, const std::vector<std::string>& items) {
    constexpr size_t kShown = 20;
    std::string out = fmt::format("{}:\n", title);
    const size_t shown = std::min(items.size(), kShown);
    for (size_t i = 0; i < shown; ++i) fmt::format_to(std::back_inserter(out), "  {}\n", items[i]);
    if (items.size() > kShown) fmt::format_to(std::back_inserter(out), "  ほか {} 件\n", items.size() - kShown);
    return out;
}

}  // namespace ui
