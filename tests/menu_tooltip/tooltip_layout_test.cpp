// The tooltip's sizes at a DPI, its place beside the item, its picture over
// the background, its broken words and its delay.
#include "menu_tooltip/tooltip_layout.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace menu_tooltip;
using namespace std::chrono_literals;

TEST(TooltipLayout, SizesFollowTheDpi) {
    EXPECT_EQ(metrics_for_dpi(96), (TooltipMetrics{6, 6, 480, 4}));
    EXPECT_EQ(metrics_for_dpi(144), (TooltipMetrics{9, 9, 720, 6}));

    // At 144 DPI a 128 × 80 thumbnail shows at 192 × 120; text below it after the gap.
    const auto m = metrics_for_dpi(144);
    const auto box = tooltip_box(m, 144, 300, 40, 128, 80);
    ASSERT_TRUE(box);
    EXPECT_EQ(*box, (TooltipBox{192, 120, 300 + 18, 120 + 9 + 40 + 18}));

    // Picture alone, text alone, nothing at all.
    EXPECT_EQ(tooltip_box(metrics_for_dpi(96), 96, 0, 0, 128, 80), (TooltipBox{128, 80, 140, 92}));
    EXPECT_EQ(tooltip_box(metrics_for_dpi(96), 96, 200, 30, 0, 0), (TooltipBox{0, 0, 212, 42}));
    EXPECT_FALSE(tooltip_box(metrics_for_dpi(96), 96, 0, 0, 0, 0));
}

TEST(TooltipLayout, PlacedBesideTheItemInsideTheWorkArea) {
    const TooltipRect work{0, 0, 1280, 1000};
    struct Case {
        const char* name;
        TooltipRect item;
        int32_t width, height;
        TooltipPoint expected;
    };
    const Case cases[] = {
        {"right of the item", {100, 200, 300, 220}, 150, 80, {304, 200}},
        {"just fits on the right", {100, 200, 1126, 220}, 150, 80, {1130, 200}},
        {"at the right edge: on the left", {900, 200, 1200, 220}, 150, 80, {746, 200}},
        {"no room either side: inside the left edge", {50, 200, 1200, 220}, 150, 80, {0, 200}},
        {"a tall tooltip moves up", {100, 900, 300, 920}, 150, 300, {304, 700}},
        {"taller than the work area: top aligned", {100, 900, 300, 920}, 150, 1200, {304, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(place_tooltip(c.item, c.width, c.height, work, 4), c.expected);
    }
    // A short work area on a second monitor to the left.
    EXPECT_EQ(place_tooltip({-500, 150, -300, 170}, 150, 100, {-1280, 100, 0, 200}, 4), (TooltipPoint{-296, 100}));

    // Without a monitor: from the item's side of the origin to far away.
    const auto fallback = fallback_work_area({-20, 30, 100, 50});
    EXPECT_EQ(fallback, (TooltipRect{-20, 0, 0x3FFFFFFF, 0x3FFFFFFF}));
    EXPECT_EQ(place_tooltip({-20, 30, 100, 50}, 150, 100, fallback, 4), (TooltipPoint{104, 30}));
}

TEST(TooltipLayout, ThePictureIsOpaqueOverTheBackground) {
    dib::RgbaImage picture{3, 1, {
        10, 20, 30, 255,   // opaque: unchanged
        10, 20, 30, 0,     // clear: the background
        200, 100, 0, 128,  // half: rounded blend
    }};
    const auto bgra = compose_on_background(picture, 255, 255, 225);
    const std::vector<uint8_t> expected{
        30, 20, 10, 255,
        225, 255, 255, 255,
        // (c × 128 + bg × 127 + 127) / 255 per channel, blue first
        static_cast<uint8_t>((0 * 128 + 225 * 127 + 127) / 255),
        static_cast<uint8_t>((100 * 128 + 255 * 127 + 127) / 255),
        static_cast<uint8_t>((200 * 128 + 255 * 127 + 127) / 255), 255,
    };
    EXPECT_EQ(bgra, expected);
}

TEST(TooltipLayout, LongWordsAreBrokenIntoPiecesThatFit) {
    // Every unit is one column wide; four fit a line.
    const auto four = [](std::u16string_view run) { return std::min<size_t>(run.size(), 4); };
    EXPECT_EQ(break_long_words(u"https://example", four), u"http\ns://\nexam\nple");
    EXPECT_EQ(break_long_words(u"ab cdefgh\tij\r\nk", four), u"ab cdef\ngh\tij\r\nk") << "separators stay";
    EXPECT_EQ(break_long_words(u"", four), u"");

    // A surrogate pair (U+1F600) is never split: the piece ends before it...
    const std::u16string smile = u"\U0001F600";
    EXPECT_EQ(break_long_words(u"abc" + smile + u"de", four), u"abc\n" + smile + u"de");
    // ...or takes it whole when it alone would not fit.
    const auto one = [](std::u16string_view) { return size_t{1}; };
    EXPECT_EQ(break_long_words(smile + u"a", one), smile + u"\na");
    // Nothing fits: one unit a piece all the same.
    const auto none = [](std::u16string_view) { return size_t{0}; };
    EXPECT_EQ(break_long_words(u"abc", none), u"a\nb\nc");
}

TEST(TooltipLayout, WhatArmsTheTooltip) {
    EXPECT_TRUE(arms_tooltip(1, 0, 3));
    EXPECT_TRUE(arms_tooltip(3, 0x0080 /* MF_HILITE */, 3));
    EXPECT_FALSE(arms_tooltip(4, 0, 3)) << "beyond the entries";
    EXPECT_FALSE(arms_tooltip(0, 0, 3)) << "a placeholder";
    EXPECT_FALSE(arms_tooltip(2, 0x10, 3)) << "a submenu";
    EXPECT_FALSE(arms_tooltip(2, 0x800, 3)) << "a separator";
    EXPECT_FALSE(arms_tooltip(0, 0xFFFF, 3)) << "the menu closing";
}

TEST(TooltipLayout, ATimerAtMost20MsEarlyShowsAtOnce) {
    EXPECT_EQ(delay_left(500, 485ms), std::nullopt) << "15 ms early";
    EXPECT_EQ(delay_left(500, 480ms), std::nullopt) << "20 ms early";
    EXPECT_EQ(delay_left(500, 470ms), 30u) << "30 ms early waits again";
    EXPECT_EQ(delay_left(500, 600ms), std::nullopt) << "late";
    EXPECT_EQ(delay_left(500, std::nullopt), 500u) << "no hover time: the whole delay";
    EXPECT_EQ(delay_left(500, 100500us), 399u) << "whole milliseconds, fractions dropped";
    EXPECT_EQ(delay_left(0, std::nullopt), std::nullopt);
}

}  // namespace
