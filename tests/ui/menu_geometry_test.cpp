/*
 * Tests the plain geometry behind the owner-drawn menu without drawing anything. It covers the
 * image column width and icon side at each DPI, and the size of each item. It also covers the plan
 * that plan_menu_item returns, with its colours, separator lines, image rectangle, guide lines and
 * text rectangle. Every case compares plain numbers and MenuColor values.
 */
#include <gtest/gtest.h>

#include <array>

#include "ui/menu_geometry.hpp"

namespace {

using ui::MenuColor;
using ui::MenuFill;
using ui::MenuImageDraw;
using ui::MenuItemKind;
using ui::MenuRect;
using ui::MenuSize;

TEST(MenuGeometry, ImageColumnAndIconSides) {
    // 16 at 96 DPI, scaled with the DPI: 24 at 144.
    EXPECT_EQ(ui::menu_image_size(96, false, 64), 16u);
    EXPECT_EQ(ui::menu_image_size(144, false, 64), 24u);
    EXPECT_EQ(ui::menu_image_size(96, true, 48), 48u);
    // With thumbnails the column takes the thumbnail size, but never less than the scaled 16.
    EXPECT_EQ(ui::menu_image_size(96, true, 12), 16u);  // thumbnails never narrow the column
    EXPECT_EQ(ui::menu_image_size(144, true, 24), 24u);

    // The icon side is 16 scaled by the DPI: at 188 this is 16 × 188 / 96 = 31.33, which gives 31.
    EXPECT_EQ(ui::menu_icon_side(96), 16u);
    EXPECT_EQ(ui::menu_icon_side(144), 24u);
    EXPECT_EQ(ui::menu_icon_side(188), 31u);  // still scaled
    EXPECT_EQ(ui::menu_icon_side(189), 32u);  // the picture's own size
    EXPECT_EQ(ui::menu_icon_side(192), 32u);
    EXPECT_EQ(ui::menu_icon_side(1), 1u);
}

TEST(MenuGeometry, MeasuresItemsAtEachDpi) {
    struct Case {
        const char* name;
        ui::MenuMeasureInput input;
        MenuSize size;
    };
    // At 96 DPI: 50 + 16 + 4 + 6 + 8 = 84 wide and 15 + 8 = 23 high. At 144 the margins become 6,
    // 9 and 12, so 75 + 24 + 27 = 126 wide and 22 + 12 = 34 high. A thumbnail item at 96 is as
    // high as its column plus 2 on each side: 48 + 4 = 52.
    const Case cases[] = {
        // text + image column + margins 4, 6 and 8; text height + 2 × 4
        {"96", {MenuItemKind::Item, 96, 16, {50, 15}}, {84, 23}},
        {"144", {MenuItemKind::Item, 144, 24, {75, 22}}, {126, 34}},
        {"192", {MenuItemKind::Submenu, 192, 32, {100, 30}}, {168, 46}},
        {"guides add 16 each", {MenuItemKind::Item, 96, 16, {50, 15}, 3}, {132, 23}},
        {"guides at 144", {MenuItemKind::Item, 144, 24, {75, 22}, 2}, {174, 34}},
        {"thumbnail keeps its column free", {MenuItemKind::Item, 96, 48, {50, 15}, 0, true}, {116, 52}},
        {"thumbnail at 144", {MenuItemKind::Item, 144, 64, {75, 22}, 0, true}, {166, 70}},
        {"tall text beats the thumbnail", {MenuItemKind::Item, 96, 16, {50, 30}, 0, true}, {84, 38}},
        {"icons do not enlarge", {MenuItemKind::Item, 96, 48, {50, 15}, 0, false}, {116, 23}},
        {"separator 96", {MenuItemKind::Separator, 96, 16, {50, 15}}, {0, 9}},
        {"separator 144", {MenuItemKind::Separator, 144, 24, {50, 15}}, {0, 14}},
        {"separator 192", {MenuItemKind::Separator, 192, 32, {50, 15}}, {0, 18}},
        {"never negative", {MenuItemKind::Item, 96, 16, {-100, -30}}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::measure_menu_item(c.input), c.size);
    }
}

// Builds a plain item at a DPI with an icon-sized image column; each test then sets the fields it
// varies.
ui::MenuDrawInput item_at(std::uint32_t dpi, MenuRect rect) {
    ui::MenuDrawInput input;
    input.dpi = dpi;
    input.image_size = ui::menu_image_size(dpi, false, 0);
    input.rect = rect;
    return input;
}

TEST(MenuGeometry, ColoursFollowTheState) {
    struct Case {
        const char* name;
        bool selected, disabled;
        MenuColor background, text;
    };
    const Case cases[] = {
        {"plain", false, false, MenuColor::Menu, MenuColor::MenuText},
        {"selected", true, false, MenuColor::Highlight, MenuColor::HighlightText},
        {"disabled", false, true, MenuColor::Menu, MenuColor::GrayText},
        {"disabled under the highlight", true, true, MenuColor::Highlight, MenuColor::GrayText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::MenuDrawInput input = item_at(96, {0, 0, 200, 24});
        input.selected = c.selected;
        input.disabled = c.disabled;
        const ui::MenuDrawPlan plan = ui::plan_menu_item(input);
        EXPECT_EQ(plan.background, c.background);
        EXPECT_TRUE(plan.text);
        EXPECT_EQ(plan.text_color, c.text);
        EXPECT_EQ(plan.text_rect, (MenuRect{26, 0, 192, 24}));  // 4 + 16 + 6 from the left, 8 from the right
    }
}

TEST(MenuGeometry, SeparatorIsTwoLinesAndNeverHighlighted) {
    ui::MenuDrawInput input = item_at(96, {0, 30, 200, 39});
    input.kind = MenuItemKind::Separator;
    input.selected = true;
    // A selected separator keeps the menu background. Its lines meet at the middle row, 30 + 9 / 2
    // = 34: the shadow above that row and the light line on it, each inset 4.
    ui::MenuDrawPlan plan = ui::plan_menu_item(input);
    EXPECT_EQ(plan.background, MenuColor::Menu);
    EXPECT_FALSE(plan.text);
    EXPECT_EQ(plan.lines, (std::vector<MenuFill>{{{4, 33, 196, 34}, MenuColor::ButtonShadow},
                                                 {{4, 34, 196, 35}, MenuColor::ButtonHighlight}}));

    // At 144 DPI the lines are 2 thick and inset 6, and they meet at row 7 of the 14.
    input = item_at(144, {0, 0, 300, 14});
    input.kind = MenuItemKind::Separator;
    plan = ui::plan_menu_item(input);
    EXPECT_EQ(plan.lines, (std::vector<MenuFill>{{{6, 5, 294, 7}, MenuColor::ButtonShadow},
                                                 {{6, 7, 294, 9}, MenuColor::ButtonHighlight}}));
}

TEST(MenuGeometry, ImageColumnHoldsOnePictureCentred) {
    struct Case {
        const char* name;
        std::uint32_t dpi, image_size;
        MenuRect rect;
        std::optional<MenuSize> bitmap;
        bool icon, checked;
        MenuImageDraw draw;
        MenuRect at;
    };
    // A check mark is centred in the column at left 4, so its top in a 24-high item is (24 − 16) /
    // 2 = 4. In a 10-high item it shrinks to 10 and sits at 4 + (16 − 10) / 2 = 7. An icon in a
    // 48-wide column sits at 4 + (48 − 16) / 2 = 20. A 48 by 30 thumbnail in a 56-high item sits
    // at top (56 − 30) / 2 = 13.
    const Case cases[] = {
        {"check mark", 96, 16, {0, 0, 200, 24}, {}, false, true, MenuImageDraw::CheckMark, {4, 4, 20, 20}},
        {"check mark in a low item", 96, 16, {0, 0, 200, 10}, {}, false, true, MenuImageDraw::CheckMark, {7, 0, 17, 10}},
        {"check mark at 144", 144, 24, {0, 0, 300, 34}, {}, false, true, MenuImageDraw::CheckMark, {6, 5, 30, 29}},
        {"icon, checked: no mark", 96, 16, {0, 0, 200, 24}, {}, true, true, MenuImageDraw::Icon, {4, 4, 20, 20}},
        {"icon in a low item", 96, 16, {0, 0, 200, 12}, {}, true, false, MenuImageDraw::Icon, {8, 2, 16, 10}},
        {"icon in a wide column", 96, 48, {0, 0, 200, 24}, {}, true, false, MenuImageDraw::Icon, {20, 4, 36, 20}},
        {"icon at 192", 192, 32, {0, 10, 300, 56}, {}, true, false, MenuImageDraw::Icon, {8, 17, 40, 49}},
        {"thumbnail", 96, 48, {0, 0, 300, 56}, MenuSize{48, 30}, true, true, MenuImageDraw::Bitmap, {4, 13, 52, 43}},
        {"narrow thumbnail", 96, 48, {0, 0, 300, 56}, MenuSize{20, 52}, false, false, MenuImageDraw::Bitmap, {18, 2, 38, 54}},
        {"nothing", 96, 16, {0, 0, 200, 24}, {}, false, false, MenuImageDraw::None, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::MenuDrawInput input = item_at(c.dpi, c.rect);
        input.image_size = c.image_size;
        input.bitmap = c.bitmap;
        input.icon = c.icon;
        input.checked = c.checked;
        const ui::MenuDrawPlan plan = ui::plan_menu_item(input);
        EXPECT_EQ(plan.image, c.draw);
        // With nothing to draw, image_rect is not compared.
        if (c.draw != MenuImageDraw::None) {
            EXPECT_EQ(plan.image_rect, c.at);
        }
    }
}

TEST(MenuGeometry, GuidesDrawTreeLinesBeforeTheLabel) {
    // Each entry sets one column: the third draws nothing, and the trailing 0 draws a through line
    // in the fourth.
    const std::array<std::uint8_t, 4> guides{ui::kGuideBranch, ui::kGuideLastBranch, ui::kGuideEmpty, 0};
    ui::MenuDrawInput input = item_at(96, {0, 0, 200, 24});
    input.guides = guides;
    input.disabled = true;
    ui::MenuDrawPlan plan = ui::plan_menu_item(input);
    const MenuColor grey = MenuColor::GrayText;  // the text colour
    EXPECT_EQ(plan.lines, (std::vector<MenuFill>{
                              {{34, 0, 35, 24}, grey}, {{34, 12, 41, 13}, grey},  // branch
                              {{50, 0, 51, 13}, grey}, {{50, 12, 57, 13}, grey},  // last branch
                              {{82, 0, 83, 24}, grey},                            // through line
                          }));
    // Four columns of 16 move the text's left edge from 26 to 90.
    EXPECT_EQ(plan.text_rect, (MenuRect{26 + 64, 0, 192, 24}));

    input = item_at(144, {0, 0, 300, 34});
    // Only the branch guide this time, drawn at 144 DPI.
    input.guides = std::span(guides).first(1);
    plan = ui::plan_menu_item(input);
    // text left 6 + 24 + 9 = 39, columns 24 wide, lines 2 thick
    EXPECT_EQ(plan.lines, (std::vector<MenuFill>{{{51, 0, 53, 34}, MenuColor::MenuText},
                                                 {{51, 17, 61, 19}, MenuColor::MenuText}}));
    // One 24-wide column moves the text's left edge from 39 to 63.
    EXPECT_EQ(plan.text_rect.left, 39 + 24);
}

}  // namespace
