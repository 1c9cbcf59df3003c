/*
 * Pure geometry for the viewer. compute_layout puts the tree at the left, a vertical splitter gap,
 * and a right column that stacks the search row, the list and the preview, with a horizontal
 * splitter between the last two. The drag functions turn a pointer position back into a 96 DPI
 * size under the same limits, so a stored size reproduces the dragged layout. rect_at and the
 * work-area functions use 64-bit arithmetic for stored window positions.
 */
#include "viewer/layout.hpp"

#include <algorithm>
#include <limits>

#include "win/span_placement.hpp"

namespace viewer {

// Each side is raised on its own; e.g. 300×500 gives 400×500.
ClientSize96 client_size_96(uint32_t viewer_width, uint32_t viewer_height) {
    return {std::max(viewer_width, kMinClientWidth96), std::max(viewer_height, kMinClientHeight96)};
}

namespace {

// The caller passes a present size. Capping it at half of INT32_MAX keeps the int32 cast positive.
int32_t scaled_96(std::optional<uint32_t> size, uint32_t dpi) {
    return scale(static_cast<int32_t>(std::min<uint32_t>(*size, std::numeric_limits<int32_t>::max() / 2)), dpi);
}

}  // namespace

ViewerLayout compute_layout(int32_t w, int32_t h, uint32_t dpi, int32_t d, const SplitterPlace& splitters) {
    const int32_t gap = scale(4, dpi);

    // A stored width, or a quarter of the client when never dragged; e.g. 1000 px wide gives 250.
    const int32_t e = splitters.tree_width_96 ? scaled_96(splitters.tree_width_96, dpi) : w / 4;
    int32_t t = std::min(w - gap - scale(200, dpi), e);
    // The 80 floor is applied after the cap, so in a narrow client the tree keeps it and the right
    // column shrinks.
    t = std::max({t, scale(80, dpi), 0});

    const int32_t o = t + gap;
    // When the column would be under 1 px, its right edge equals its left: empty rectangles rather
    // than inverted ones.
    const int32_t r = w - o >= 1 ? w : o;

    const int32_t g = splitters.preview_height_96 ? scaled_96(splitters.preview_height_96, dpi)
                                                  : h - gap - std::max(h * 6 / 10, d);
    const int32_t m = scale(60, dpi);
    // The lower bound m is applied last, so a short client keeps a 60 px preview even when the
    // list gets nothing.
    const int32_t p = std::max(std::min(g, h - gap - d - m), m);

    ViewerLayout layout;
    layout.tree = {0, 0, t, std::max(h, 0)};
    layout.search = {o, 0, r, std::max(d, 0)};
    // The list's bottom is never above the search row's.
    const int32_t list_bottom = d + std::max(h - d - gap - p, 0);
    layout.list = {o, d, r, list_bottom};
    layout.preview = {o, list_bottom + gap, r, std::max(h, list_bottom + gap)};
    layout.vertical_splitter = {t, 0, o, std::max(h, 0)};
    layout.horizontal_splitter = {o, list_bottom, r, list_bottom + gap};
    return layout;
}

SearchRow split_search_row(const Rect& row, int32_t mark_width) {
    // The mark takes at most half the row; e.g. row 300, mark 200 gives 150.
    const int32_t w = std::clamp(mark_width, 0, std::max(row.width() / 2, 0));
    return {{row.left, row.top, row.right - w, row.bottom}, {row.right - w, row.top, row.right, row.bottom}};
}

SplitterKind splitter_at(const ViewerLayout& layout, int32_t x, int32_t y) {
    if (layout.vertical_splitter.contains(x, y)) return SplitterKind::Vertical;
    if (layout.horizontal_splitter.contains(x, y)) return SplitterKind::Horizontal;
    return SplitterKind::None;
}

int32_t splitter_grab(const ViewerLayout& layout, SplitterKind kind, int32_t x, int32_t y) {
    return kind == SplitterKind::Vertical ? x - layout.vertical_splitter.left : y - layout.horizontal_splitter.top;
}

uint32_t dragged_tree_width_96(int32_t width, uint32_t dpi, int32_t grab, int32_t x) {
    const int32_t gap = scale(4, dpi);
    // x - grab is the splitter's new left. The unscale/scale round trip snaps it to what a 96 DPI
    // value can store, before compute_layout's limits are applied.
    int32_t w = std::min(width - gap - scale(200, dpi), scale(unscale(std::max(x - grab, 0), dpi), dpi));
    w = std::max(w, scale(80, dpi));
    return static_cast<uint32_t>(unscale(std::max(w, 0), dpi));
}

uint32_t dragged_preview_height_96(int32_t height, uint32_t dpi, int32_t search_height, int32_t grab, int32_t y) {
    const int32_t gap = scale(4, dpi);
    // The splitter's top is y - grab, and the preview starts a gap below it.
    const int32_t a = grab + height - y - gap;
    int32_t p = std::min(height - search_height - gap - scale(60, dpi), scale(unscale(std::max(a, 0), dpi), dpi));
    p = std::max(p, scale(60, dpi));
    return static_cast<uint32_t>(unscale(std::max(p, 0), dpi));
}

Rect rect_at(int32_t x, int32_t y, int32_t width, int32_t height) {
    // Clamped in 64 bits, so a far-off position or large size stops at the int32 limits instead of
    // wrapping.
    const auto saturated = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max()));
    };
    return {x, y, saturated(int64_t{x} + width), saturated(int64_t{y} + height)};
}

Point place_in_work_area(const Rect& window, const Rect& work, int32_t bx, int32_t by) {
    // The border may hang over the left, right and bottom edges, not the top.
    const int64_t x = win::place_span(window.left, int64_t{window.right} - window.left, int64_t{work.left} - bx,
                                      int64_t{work.right} + bx);
    // The top limit is work.top without the border, while the bottom may extend by by.
    const int64_t y =
        win::place_span(window.top, int64_t{window.bottom} - window.top, work.top, int64_t{work.bottom} + by);
    return {static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

Rect fit_in_work_area(const Rect& window, const Rect& work, int32_t bx, int32_t by) {
    // Room for the border at both sides; e.g. a 1000 px work area with bx 8 allows 1016. The
    // height allows the border at the bottom only.
    const int64_t widest = std::max<int64_t>(int64_t{work.right} - work.left + 2 * int64_t{bx}, 0);
    const int64_t highest = std::max<int64_t>(int64_t{work.bottom} - work.top + by, 0);
    const auto width = static_cast<int32_t>(std::min<int64_t>(int64_t{window.right} - window.left, widest));
    const auto height = static_cast<int32_t>(std::min<int64_t>(int64_t{window.bottom} - window.top, highest));
    // Shrunk first, then placed, so the placement sees the final size.
    const Point p = place_in_work_area(rect_at(window.left, window.top, width, height), work, bx, by);
    return rect_at(p.x, p.y, width, height);
}

}  // namespace viewer
