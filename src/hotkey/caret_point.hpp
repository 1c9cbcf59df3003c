#pragma once

#include <cstdint>
#include <optional>

#include "hotkey/placement.hpp"

// Finding the caret's screen point through UI Automation, with the
// automation calls behind small interfaces, so that the choice between the
// caret range, the selection and the neighbouring characters is plain code.
namespace hotkey {

// One line's rectangle of a text range, as UI Automation gives it.
struct RangeRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// A coordinate as a signed 32-bit integer: not-a-number is 0, values are
// clamped to the 32-bit range and truncated toward zero.
int32_t uia_coordinate(double value);

// A text range at the caret, and the two ranges next to it that are tried
// when it has no rectangle of its own.
class CaretRange {
public:
    virtual ~CaretRange() = default;
    virtual std::optional<RangeRect> first_rect() = 0;
    // A copy of the range grown to the character it touches.
    virtual std::optional<RangeRect> first_rect_of_character() = 0;
    // A copy of the range whose start moved back one character.
    virtual std::optional<RangeRect> first_rect_with_character_before() = 0;
};

// The range's top-left; else that of the character at the caret; else the
// right edge of the character before it (a caret at the end of a line).
std::optional<ScreenPoint> caret_point_from_range(CaretRange& range);

struct ElementRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// The focused element, as far as the caret needs it.
class FocusedElement {
public:
    virtual ~FocusedElement() = default;
    // The point of the caret range, when the element has one that is active.
    virtual std::optional<ScreenPoint> active_caret_point() = 0;
    // The point of the first selected range.
    virtual std::optional<ScreenPoint> selection_point() = 0;
    virtual std::optional<ElementRect> bounding_rectangle() = 0;
};

// The caret range's point, else the selection's; used only when it lies in
// the element's own non-empty rectangle (edges included).
std::optional<ScreenPoint> find_caret_point(FocusedElement& element);

}  // namespace hotkey
