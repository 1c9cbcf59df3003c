/*
 * Works out the caret's screen point from UI Automation values reached through the CaretRange and
 * FocusedElement interfaces, converting their fractional coordinates with uia_coordinate.
 */
#include "hotkey/caret_point.hpp"

#include <cmath>
#include <limits>

namespace hotkey {

int32_t uia_coordinate(double value) {
    if (std::isnan(value)) return 0;
    constexpr double low = std::numeric_limits<int32_t>::min();
    constexpr double high = std::numeric_limits<int32_t>::max();
    // Compared as doubles before the cast, which would be undefined out of range: 3e9 gives
    // INT32_MAX, -2.7 gives -2, 12.9 gives 12.
    if (value <= low) return std::numeric_limits<int32_t>::min();
    if (value >= high) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::trunc(value));
}

std::optional<ScreenPoint> caret_point_from_range(CaretRange& range) {
    if (auto rect = range.first_rect()) return ScreenPoint{uia_coordinate(rect->left), uia_coordinate(rect->top)};
    if (auto rect = range.first_rect_of_character()) {
        return ScreenPoint{uia_coordinate(rect->left), uia_coordinate(rect->top)};
    }
    if (auto rect = range.first_rect_with_character_before()) {
        // This range starts one character earlier, so the caret sits at its right edge: left plus
        // width.
        return ScreenPoint{uia_coordinate(rect->left + rect->width), uia_coordinate(rect->top)};
    }
    return std::nullopt;
}

std::optional<ScreenPoint> find_caret_point(FocusedElement& element) {
    auto point = element.active_caret_point();
    if (!point) point = element.selection_point();
    if (!point) return std::nullopt;
    const auto bounds = element.bounding_rectangle();
    // An inverted or zero-size rectangle gives nothing, whatever the point.
    if (!bounds || bounds->left >= bounds->right || bounds->top >= bounds->bottom) return std::nullopt;
    if (point->x < bounds->left || point->x > bounds->right || point->y < bounds->top || point->y > bounds->bottom) {
        return std::nullopt;
    }
    return point;
}

}  // namespace hotkey
