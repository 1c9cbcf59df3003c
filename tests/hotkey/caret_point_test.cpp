/*
 * Checks three caret helpers: turning UI Automation's double coordinates into int32 screen values,
 * picking a point from a text range with fallbacks, and taking a focused element's point only when
 * it lies inside the element's rectangle. The fakes derive from CaretRange and FocusedElement and
 * return preset optionals. Each source can therefore be emptied in turn to walk down the order in
 * which the helpers try them.
 */
#include "hotkey/caret_point.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

using namespace hotkey;

TEST(UiaCoordinate, ClampsAndTruncates) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        int32_t expected;
    };
    // Values truncate toward zero (12.9 gives 12, -12.9 gives -12) and NaN gives 0. Anything past
    // the int32 range, infinities included, saturates at 2147483647 or its negative counterpart
    // minus one. 2147483646.7 shows truncation still applies just below the top.
    const Case cases[] = {
        {12.9, 12},          {-12.9, -12},         {0.0, 0},
        {std::nan(""), 0},   {inf, 2147483647},    {-inf, -2147483647 - 1},
        {3e9, 2147483647},   {-3e9, -2147483647 - 1}, {2147483646.7, 2147483646},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE tags any failing expectation with the input value, since the loop runs
        // every case through the same line.
        SCOPED_TRACE(c.value);
        EXPECT_EQ(uia_coordinate(c.value), c.expected);
    }
}

struct FakeRange : CaretRange {
    std::optional<RangeRect> own, character, before;
    int calls = 0;
    // Each override counts its call and then returns the stored rect through the comma operator,
    // so a test can tell how many sources were consulted.
    std::optional<RangeRect> first_rect() override { return ++calls, own; }
    std::optional<RangeRect> first_rect_of_character() override { return ++calls, character; }
    std::optional<RangeRect> first_rect_with_character_before() override { return ++calls, before; }
};

TEST(CaretPointFromRange, TriesTheRangeThenTheCharactersAroundIt) {
    FakeRange range;
    range.own = RangeRect{10.5, 20.5, 0, 16};
    range.character = RangeRect{99, 99, 8, 16};
    // The own rect's 10.5, 20.5 truncates to 10, 20; its width and height play no part in the
    // point.
    EXPECT_EQ(caret_point_from_range(range), (ScreenPoint{10, 20}));
    // A single call shows that once the range's own rect exists, the character rects are never
    // asked for.
    EXPECT_EQ(range.calls, 1);

    range.own.reset();  // an empty range, as a caret usually is
    EXPECT_EQ(caret_point_from_range(range), (ScreenPoint{99, 99}));

    range.character.reset();  // at the end of a line: the right edge of the character before
    range.before = RangeRect{200, 40, 7.5, 16};
    // The character-before rect yields its right edge: x 200 plus width 7.5 is 207.5, truncated to
    // 207, with y 40 unchanged.
    EXPECT_EQ(caret_point_from_range(range), (ScreenPoint{207, 40}));

    range.before.reset();
    EXPECT_EQ(caret_point_from_range(range), std::nullopt);
}

struct FakeElement : FocusedElement {
    std::optional<ScreenPoint> caret, selection;
    std::optional<ElementRect> bounds;
    std::optional<ScreenPoint> active_caret_point() override { return caret; }
    std::optional<ScreenPoint> selection_point() override { return selection; }
    std::optional<ElementRect> bounding_rectangle() override { return bounds; }
};

TEST(FindCaretPoint, UsesOnlyAPointInsideTheElement) {
    const ElementRect box{100, 100, 300, 200};
    struct Case {
        const char* name;
        std::optional<ScreenPoint> caret, selection;
        std::optional<ElementRect> bounds;
        std::optional<ScreenPoint> found;
    };
    // The box spans x 100 to 300 and y 100 to 200, as the edge and outside cases show. The active
    // caret wins over the selection, and points on the right and bottom edges count. A zero-width
    // element accepts no point, not even its own corner, and a missing rectangle or missing point
    // gives nothing.
    const Case cases[] = {
        {"active caret range", ScreenPoint{150, 120}, ScreenPoint{110, 110}, box, ScreenPoint{150, 120}},
        {"inactive caret range, selection", std::nullopt, ScreenPoint{110, 110}, box, ScreenPoint{110, 110}},
        {"edges count", ScreenPoint{300, 200}, std::nullopt, box, ScreenPoint{300, 200}},
        {"outside", ScreenPoint{301, 150}, std::nullopt, box, std::nullopt},
        {"above", ScreenPoint{150, 99}, std::nullopt, box, std::nullopt},
        {"empty element", ScreenPoint{100, 100}, std::nullopt, ElementRect{100, 100, 100, 200}, std::nullopt},
        {"no rectangle", ScreenPoint{150, 120}, std::nullopt, std::nullopt, std::nullopt},
        {"no point", std::nullopt, std::nullopt, box, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeElement element;
        element.caret = c.caret;
        element.selection = c.selection;
        element.bounds = c.bounds;
        EXPECT_EQ(find_caret_point(element), c.found);
    }
}

}  // namespace
