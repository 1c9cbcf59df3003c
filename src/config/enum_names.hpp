#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "config/config.hpp"

// The lower-case names under which the settings enumerations stand in
// `config.toml`, indexed by the enumeration's value.
namespace config {

inline constexpr std::array<std::string_view, 3> overlap_check_names{"none", "last", "all"};
inline constexpr std::array<std::string_view, 3> menu_position_names{"caret_uia", "caret", "mouse"};
inline constexpr std::array<std::string_view, 2> filter_action_names{"add", "ignore"};
inline constexpr std::array<std::string_view, 5> double_press_action_names{"none", "menu", "menu_pinned",
                                                                           "menu_history", "viewer"};

// Exact matches only: bytes equal, letter case significant.
std::optional<OverlapCheck> match_overlap_check(std::string_view name);
std::optional<MenuPosition> match_menu_position(std::string_view name);
std::optional<FilterAction> match_filter_action(std::string_view name);
std::optional<DoublePressAction> match_double_press_action(std::string_view name);

std::string_view name_of(OverlapCheck value);
std::string_view name_of(MenuPosition value);
std::string_view name_of(FilterAction value);
std::string_view name_of(DoublePressAction value);

}  // namespace config
