#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ui {

// "{title}:\n", then "  {item}\n" for each of the first `shown` items, then
// "  ほか {n} 件\n" with the number of items left out.
std::string format_detail_list(std::string_view title, const std::vector<std::string>& items, size_t shown = 20);

}  // namespace ui
