#include "config/enum_names.hpp"

#include <algorithm>

namespace config {
namespace {

template <typename E, size_t N>
std::optional<E> match(const std::array<std::string_view, N>& names, std::string_view name) {
    const auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) return std::nullopt;
    return static_cast<E>(it - names.begin());
}

// A value outside the enumeration cannot come from the readers; naming it by
// the first name keeps the writer total instead of reading out of bounds.
template <typename E, size_t N>
std::string_view name(const std::array<std::string_view, N>& names, E value) {
    const auto index = static_cast<size_t>(value);
    return index < N ? names[index] : names[0];
}

}  // namespace

std::optional<OverlapCheck> match_overlap_check(std::string_view n) { return match<OverlapCheck>(overlap_check_names, n); }
std::optional<MenuPosition> match_menu_position(std::string_view n) { return match<MenuPosition>(menu_position_names, n); }
std::optional<FilterAction> match_filter_action(std::string_view n) { return match<FilterAction>(filter_action_names, n); }
std::optional<DoublePressAction> match_double_press_action(std::string_view n) {
    return match<DoublePressAction>(double_press_action_names, n);
}

std::string_view name_of(OverlapCheck v) { return name(overlap_check_names, v); }
std::string_view name_of(MenuPosition v) { return name(menu_position_names, v); }
std::string_view name_of(FilterAction v) { return name(filter_action_names, v); }
std::string_view name_of(DoublePressAction v) { return name(double_press_action_names, v); }

}  // namespace config
