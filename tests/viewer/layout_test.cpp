/*
 * Checks the viewer's layout arithmetic against fixed numbers. It covers scaling between 96 DPI
 * and the monitor's DPI, the minimum client size, the rectangles of each pane and splitter,
 * splitter hit-testing and dragging back into stored 96-DPI values, window placement in a work
 * area, metrics, and which placement is saved. Each test calls free functions of the viewer
 * namespace and compares whole results, so the expected tuples double as worked examples. Sizes
 * are stored at 96 DPI and scaled on use, and the drag test confirms this by laying out what it
 * stored.
 */
#include "viewer/layout.hpp"

#include <gtest/gtest.h>

#include "viewer/metrics.hpp"
#include "viewer/placement.hpp"

namespace {

using viewer::Rect;

// The expectations round to the nearest pixel. 400 at 144 DPI is 400·144/96 = 600, and back is
// 400·96/144 = 266.67, which becomes 267. 60 at 168 DPI gives 105 going out and 34.29, which
// becomes 34, going back.
TEST(ViewerLayout, ScalingBothWays) {
    struct Case {
        int32_t n;
        uint32_t dpi;
        int32_t scaled, unscaled;
    };
    const Case cases[] = {
        {400, 96, 400, 400}, {400, 144, 600, 267}, {300, 144, 450, 200},
        {4, 120, 5, 3},      {60, 168, 105, 34},   {7, 0, 0, 672},  // no DPI counts as 1 going back
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " at " << c.dpi);
        EXPECT_EQ(viewer::scale(c.n, c.dpi), c.scaled);
        EXPECT_EQ(viewer::unscale(c.n, c.dpi), c.unscaled);
    }
}

// A stored 0 × 0 and a height one short of 300 are both lifted to the 400 × 300 minimum at 96 DPI,
// while a larger width is kept.
TEST(ViewerLayout, StoredSizesBelowTheSmallestClientAreRaised) {
    EXPECT_EQ(viewer::client_size_96(0, 0), (viewer::ClientSize96{400, 300}));
    EXPECT_EQ(viewer::client_size_96(900, 299), (viewer::ClientSize96{900, 300}));
    // The smallest client in pixels at 144 DPI.
    EXPECT_EQ(viewer::scale(400, 144), 600);
    EXPECT_EQ(viewer::scale(300, 144), 450);
}

// Rectangles read left, top, right, bottom. In these cases an unstored tree takes a quarter of the
// width (600 → 150) but no less than 80, and the vertical splitter is 4 pixels at 96 DPI (6 at
// 144). The search row tops the right column. With no stored height, the splitter sits 60 % down
// (500 → 300, 300 → 180), and the preview starts below it.
TEST(ViewerLayout, AreasOfTheClient) {
    struct Case {
        const char* name;
        int32_t width, height;
        uint32_t dpi;
        int32_t search;
        viewer::SplitterPlace splitters;
        viewer::ViewerLayout expected;
    };
    // At 144 DPI the stored 200 and 150 become 300 and 225, so the preview runs from 675 to 900. A
    // stored tree of 1000 is cut to 296, which leaves the splitter and 200 pixels on the right. A
    // 50 × 40 client keeps the tree at 80 and gives the right column zero width.
    const Case cases[] = {
        {"a narrow client keeps the tree's minimum", 300, 300, 96, 24, {},
         {{0, 0, 80, 300}, {84, 0, 300, 24}, {84, 24, 300, 180}, {84, 184, 300, 300},
          {80, 0, 84, 300}, {84, 180, 300, 184}}},
        {"no stored preview height: 60 % of the client above the preview", 600, 500, 96, 24, {},
         {{0, 0, 150, 500}, {154, 0, 600, 24}, {154, 24, 600, 300}, {154, 304, 600, 500},
          {150, 0, 154, 500}, {154, 300, 600, 304}}},
        {"stored splitters at 144 DPI", 1200, 900, 144, 36, {200, 150},
         {{0, 0, 300, 900}, {306, 0, 1200, 36}, {306, 36, 1200, 669}, {306, 675, 1200, 900},
          {300, 0, 306, 900}, {306, 669, 1200, 675}}},
        {"a stored tree wider than the client allows", 500, 400, 96, 24, {1000, std::nullopt},
         {{0, 0, 296, 400}, {300, 0, 500, 24}, {300, 24, 500, 240}, {300, 244, 500, 400},
          {296, 0, 300, 400}, {300, 240, 500, 244}}},
        {"a client too small for the right column", 50, 40, 96, 24, {},
         {{0, 0, 80, 40}, {84, 0, 84, 24}, {84, 24, 84, 24}, {84, 28, 84, 40},
          {80, 0, 84, 40}, {84, 24, 84, 28}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto layout = viewer::compute_layout(c.width, c.height, c.dpi, c.search, c.splitters);
        EXPECT_EQ(layout.tree, c.expected.tree);
        EXPECT_EQ(layout.search, c.expected.search);
        EXPECT_EQ(layout.list, c.expected.list);
        EXPECT_EQ(layout.preview, c.expected.preview);
        EXPECT_EQ(layout.vertical_splitter, c.expected.vertical_splitter);
        EXPECT_EQ(layout.horizontal_splitter, c.expected.horizontal_splitter);
    }
}

// The row is 446 wide. The mark takes its width from the right end, but never more than half the
// row: 600 − 446/2 = 377. A zero mark leaves an empty rectangle at the right edge.
TEST(ViewerLayout, TheMarkOfASearchStillReadingTakesTheRightOfTheSearchRow) {
    const viewer::Rect row{154, 0, 600, 24};
    struct Case { const char* name; int32_t mark; viewer::Rect box, mark_place; };
    const Case cases[] = {
        {"no mark", 0, row, {600, 0, 600, 24}},
        {"a mark 60 wide", 60, {154, 0, 540, 24}, {540, 0, 600, 24}},
        {"at most half the row", 400, {154, 0, 377, 24}, {377, 0, 600, 24}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto split = viewer::split_search_row(row, c.mark);
        EXPECT_EQ(split.box, c.box);
        EXPECT_EQ(split.mark, c.mark_place);
    }
    EXPECT_EQ(viewer::split_search_row({84, 0, 84, 24}, 60).box, (viewer::Rect{84, 0, 84, 24})) << "an empty row";
}

// The vertical splitter covers x 150–154 and the horizontal one covers y 300–304. The grab is the
// pointer's offset into the splitter: 152 − 150 = 2 and 301 − 300 = 1.
TEST(ViewerLayout, SplittersStopAtTheirLimits) {
    const auto layout = viewer::compute_layout(600, 500, 96, 24, {});
    EXPECT_EQ(viewer::splitter_at(layout, 151, 10), viewer::SplitterKind::Vertical);
    EXPECT_EQ(viewer::splitter_at(layout, 400, 302), viewer::SplitterKind::Horizontal);
    EXPECT_EQ(viewer::splitter_at(layout, 400, 200), viewer::SplitterKind::None);
    EXPECT_EQ(viewer::splitter_grab(layout, viewer::SplitterKind::Vertical, 152, 0), 2);
    EXPECT_EQ(viewer::splitter_grab(layout, viewer::SplitterKind::Horizontal, 0, 301), 1);

    // A dragged tree is x − grab, held between 80 and 600 − 4 − 200 = 396. A dragged preview is
    // what lies below the splitter, 500 − (251 − 1 + 4) = 246. It is held at 60 or more, and the
    // list keeps 60, so the cap is 500 − 24 − 4 − 60 = 412. At 144 DPI the pixels are unscaled:
    // 450 → 300, and 750 − 450 = 300 → 200.
    struct Case {
        const char* name;
        viewer::SplitterKind kind;
        uint32_t dpi;
        int32_t grab, x, y;
        uint32_t stored_96;
    };
    // Client 600 × 500 at 96 DPI and 900 × 750 at 144 DPI, search box 24 / 36.
    const Case cases[] = {
        {"tree dragged to the left edge", viewer::SplitterKind::Vertical, 96, 2, 0, 0, 80},
        {"tree dragged to the right edge", viewer::SplitterKind::Vertical, 96, 2, 600, 0, 396},
        {"tree dragged to the middle", viewer::SplitterKind::Vertical, 96, 2, 252, 0, 250},
        {"tree at 144 DPI is stored at 96", viewer::SplitterKind::Vertical, 144, 0, 450, 0, 300},
        {"preview dragged to the very top leaves the list its minimum", viewer::SplitterKind::Horizontal, 96, 0, 0,
         0, 412},
        {"preview dragged to the very bottom keeps its minimum", viewer::SplitterKind::Horizontal, 96, 0, 0, 500,
         60},
        {"preview dragged to the middle", viewer::SplitterKind::Horizontal, 96, 1, 0, 251, 246},
        {"preview at 144 DPI is stored at 96", viewer::SplitterKind::Horizontal, 144, 0, 0, 444, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 900 × 750 and 36 are 600 × 500 and 24 scaled to 144 DPI.
        const int32_t width = c.dpi == 96 ? 600 : 900, height = c.dpi == 96 ? 500 : 750;
        const int32_t search = c.dpi == 96 ? 24 : 36;
        const uint32_t stored = c.kind == viewer::SplitterKind::Vertical
                                    ? viewer::dragged_tree_width_96(width, c.dpi, c.grab, c.x)
                                    : viewer::dragged_preview_height_96(height, c.dpi, search, c.grab, c.y);
        EXPECT_EQ(stored, c.stored_96);
    }
    // What was dragged is what the layout shows.
    const auto dragged = viewer::compute_layout(600, 500, 96, 24, {250, 246});
    // Laying out the stored 250 and 246 puts the splitter and preview back where the drag left
    // them.
    EXPECT_EQ(dragged.vertical_splitter.left, 250);
    EXPECT_EQ(dragged.preview.height(), 246);
}

// The border allowance lets a window hang 7 pixels past the left, right and bottom edges but never
// past the top. An 800-wide window lands at 1920 + 7 − 800 = 1127, and a 600-high one at 1040 + 7
// − 600 = 447.
TEST(ViewerLayout, PlacementInTheWorkArea) {
    const Rect work{0, 0, 1920, 1040};
    struct Case {
        const char* name;
        Rect window;
        viewer::Point expected;
    };
    const Case cases[] = {
        {"inside stays", {100, 100, 900, 700}, {100, 100}},
        {"off the right edge, the border may hang over", {1500, 100, 2300, 700}, {1127, 100}},
        {"above the top: never over the top", {100, -50, 900, 550}, {100, 0}},
        {"below the bottom", {100, 900, 900, 1500}, {100, 447}},
        {"left of the left edge", {-500, 100, 300, 700}, {-7, 100}},
        {"larger than the work area goes to its corner", {300, 300, 2500, 1500}, {-7, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(viewer::place_in_work_area(c.window, work, 7, 7), c.expected);
    }
    // Too large for the work area: made as large as it, border allowance
    // included, and put in its corner; a window that fits keeps its size.
    const struct {
        const char* name;
        Rect window;
        Rect expected;
    } fits[] = {
        {"fits: only moved", {1500, 100, 2300, 700}, {1127, 100, 1927, 700}},
        {"taller than the work area", {100, 50, 1450, 1100}, {100, 0, 1450, 1047}},
        {"too wide and too high", {-300, -300, 2500, 1500}, {-7, 0, 1927, 1047}},
        {"too wide only", {0, 100, 2000, 500}, {-7, 100, 1927, 500}},
    };
    // A window wider than 1920 + 2·7 = 1934 or higher than 1040 + 7 = 1047 is cut to that size,
    // running from −7 to 1927 and from 0 to 1047.
    for (const auto& c : fits) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(viewer::fit_in_work_area(c.window, work, 7, 7), c.expected);
    }
    // A stored place whose rectangle would pass the 32-bit limits stops there.
    EXPECT_EQ(viewer::rect_at(INT32_MAX - 10, 5, 100, 100), (Rect{INT32_MAX - 10, 5, INT32_MAX, 105}));
}

// The first two expected values scale with the DPI: 32 and 4 at 96 become 48 and 6 at 144. At 120
// DPI they are 40 and 5, and the tiny fonts leave the row at 40 + 2·5.
TEST(ViewerLayout, MetricsFollowTheDpiAndTheFonts) {
    EXPECT_EQ(viewer::viewer_metrics(96, 16, 15), (viewer::ViewerMetrics{32, 4, 43, 25}));
    EXPECT_EQ(viewer::viewer_metrics(144, 24, 22), (viewer::ViewerMetrics{48, 6, 64, 36}));
    // A row is never lower than its icon.
    EXPECT_EQ(viewer::viewer_metrics(120, 5, 5).row_height, 40u + 2 * 5);
}

// The window's size and position are compared with the stored ones. If nothing changed, the result
// is empty and nothing is written. A size under 400 × 300 is raised first, a negative position is
// kept, and with no stored position any placement is saved.
TEST(ViewerLayout, PlacementToSave) {
    config::GeneralConfig stored;
    stored.viewer_width = 900;
    stored.viewer_height = 700;
    stored.viewer_position = config::ViewerPosition{10, 20};
    EXPECT_FALSE(viewer::placement_to_save({900, 700, {10, 20}}, stored)) << "nothing changed: nothing written";
    EXPECT_EQ(viewer::placement_to_save({350, 250, {10, 20}}, stored),
              (viewer::SavedPlacement{400, 300, {10, 20}}));
    EXPECT_EQ(viewer::placement_to_save({900, 700, {-5, 20}}, stored), (viewer::SavedPlacement{900, 700, {-5, 20}}));
    stored.viewer_position.reset();
    EXPECT_TRUE(viewer::placement_to_save({900, 700, {10, 20}}, stored)) << "a first save stores the place";
}

}  // namespace
