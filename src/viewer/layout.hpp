#pragma once

#include <cstdint>
#include <optional>

#include "ui/dpi_scale.hpp"

// The viewer's geometry as plain arithmetic: sizes at 96 DPI and in pixels,
// the five areas and two splitters of the client, where a stored position may
// go, and what the placement to save is.
namespace viewer {

struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

using ui::scale;
using ui::unscale;

// The smallest client the viewer keeps, at 96 DPI.
inline constexpr uint32_t kMinClientWidth96 = 400;
inline constexpr uint32_t kMinClientHeight96 = 300;

// The stored viewer_width and viewer_height raised to the smallest client.
struct ClientSize96 {
    uint32_t width = kMinClientWidth96;
    uint32_t height = kMinClientHeight96;
    friend bool operator==(const ClientSize96&, const ClientSize96&) = default;
};
ClientSize96 client_size_96(uint32_t viewer_width, uint32_t viewer_height);

// Where the user has put the splitters, at 96 DPI; absent until dragged.
struct SplitterPlace {
    std::optional<uint32_t> tree_width_96;
    std::optional<uint32_t> preview_height_96;
};

struct ViewerLayout {
    Rect tree, search, list, preview;
    Rect vertical_splitter, horizontal_splitter;
    friend bool operator==(const ViewerLayout&, const ViewerLayout&) = default;
};

// The children's rectangles for a client of width × height pixels; the
// search box is `search_height` pixels high.
ViewerLayout compute_layout(int32_t width, int32_t height, uint32_t dpi, int32_t search_height,
                            const SplitterPlace& splitters);

// The search box's place shared with the mark of a search still reading,
// `mark_width` pixels at the right (at most half of it).
struct SearchRow {
    Rect box, mark;
};
SearchRow split_search_row(const Rect& row, int32_t mark_width);

enum class SplitterKind : uint8_t { Vertical = 0, Horizontal = 1, None = 2 };

// The splitter under a client point, if any.
SplitterKind splitter_at(const ViewerLayout& layout, int32_t x, int32_t y);

// The distance from the splitter's left (vertical) or top (horizontal) edge to
// the point where the drag began.
int32_t splitter_grab(const ViewerLayout& layout, SplitterKind kind, int32_t x, int32_t y);

// The tree width at 96 DPI after dragging the vertical splitter to x.
uint32_t dragged_tree_width_96(int32_t width, uint32_t dpi, int32_t grab, int32_t x);
// The preview height at 96 DPI after dragging the horizontal splitter to y.
uint32_t dragged_preview_height_96(int32_t height, uint32_t dpi, int32_t search_height, int32_t grab, int32_t y);

// The rectangle of a window of the given size at a stored position; the
// right and bottom edges stop at the 32-bit limits.
Rect rect_at(int32_t x, int32_t y, int32_t width, int32_t height);

// Where a window goes so that it lies in the monitor's work area: the frame's
// invisible border (bx, by) may hang over the left, right and bottom edges,
// never over the top. A window larger than the work area goes to its corner.
struct Point {
    int32_t x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};
Point place_in_work_area(const Rect& window, const Rect& work, int32_t border_x, int32_t border_y);

// The window made no larger than the work area (with the same border
// allowance), then placed in it as above.
Rect fit_in_work_area(const Rect& window, const Rect& work, int32_t border_x, int32_t border_y);

}  // namespace viewer
