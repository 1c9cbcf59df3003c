/*
 * Draws owner-drawn menu items into Canvas bitmaps and reads the pixels back. The tests check the
 * colours each state uses and where pictures, separators, guides and text land. They also check
 * that the measure and draw message handlers size items with the menu's font and copy each drawn
 * item onto its rectangle. The fixture's menu is at 96 DPI, and drawn() fills the canvas with
 * RGB(1, 2, 3) first, so any pixel the item leaves untouched stands out.
 */
#include <gtest/gtest.h>

#include <vector>

#include "canvas.hpp"
#include "menu_owner.hpp"
#include "ui/menu_messages.hpp"

namespace {

using test::Canvas;
using ui::MenuItemKind;

COLORREF sys(int index) { return ::GetSysColor(index); }

struct MenuDraw : ::testing::Test {
    ui::OwnerDrawMenu menu = ui::new_owner_draw_menu(96);

    ui::OwnerDrawItem& item(std::string_view label, const ui::MenuItemImage& image = {},
                            MenuItemKind kind = MenuItemKind::Item) {
        return *ui::add_owner_draw_item(menu, kind, label, image);
    }

    // The item's size as the measure message answers it.
    static std::pair<int, int> measured(HWND owner, const ui::OwnerDrawItem& it) {
        MEASUREITEMSTRUCT m{};
        m.CtlType = ODT_MENU;
        // itemData carries the item's address, and the handler reads the item back through it.
        m.itemData = reinterpret_cast<ULONG_PTR>(&it);
        // The handler must accept an ODT_MENU request; it writes its answer into itemWidth and
        // itemHeight.
        EXPECT_TRUE(ui::on_measure_menu_item(owner, m));
        return std::pair{static_cast<int>(m.itemWidth), static_cast<int>(m.itemHeight)};
    }

    static Canvas drawn(const ui::OwnerDrawItem& item, UINT state, int width = 200, int height = 24) {
        Canvas canvas(width, height);
        canvas.fill(RGB(1, 2, 3));
        ui::draw_menu_item(item, canvas.dc(), RECT{0, 0, width, height}, state);
        return canvas;
    }
};

TEST_F(MenuDraw, CheckMarkTakesTheTextColourOverTheBackground) {
    struct Case {
        const char* name;
        UINT state;
        int background, mark;
    };
    const Case cases[] = {
        {"plain", ODS_CHECKED, COLOR_MENU, COLOR_MENUTEXT},
        {"selected", ODS_CHECKED | ODS_SELECTED, COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT},
        {"disabled", ODS_CHECKED | ODS_GRAYED, COLOR_MENU, COLOR_GRAYTEXT},
        {"disabled and selected", ODS_CHECKED | ODS_DISABLED | ODS_SELECTED, COLOR_HIGHLIGHT, COLOR_GRAYTEXT},
    };
    const ui::OwnerDrawItem& unlabelled = item("");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Canvas canvas = drawn(unlabelled, c.state);
        const RECT mark{4, 4, 20, 20};  // the 16-pixel column, centred in the 24-pixel item
        const int marked = canvas.count(mark, sys(c.mark));
        EXPECT_GT(marked, 8);
        // Inside the 16 by 16 column, every pixel is either mark or background.
        EXPECT_EQ(marked + canvas.count(mark, sys(c.background)), 16 * 16);
        // The label is empty, so across the whole item the mark is the only colour that is not
        // background.
        EXPECT_EQ(canvas.count(RECT{0, 0, 200, 24}, sys(c.background)), 200 * 24 - marked);
    }
    // Without the state there is no mark.
    EXPECT_EQ(drawn(unlabelled, 0).count(RECT{0, 0, 200, 24}, sys(COLOR_MENU)), 200 * 24);
}

TEST_F(MenuDraw, AnItemWithAnIconShowsNoCheckMark) {
    const ui::OwnerDrawItem& with_icon = item("", ui::builtin_icon(ui::BuiltinIcon::Text));
    // With an icon, the checked state changes no pixel.
    EXPECT_TRUE(drawn(with_icon, ODS_CHECKED).same_pixels(drawn(with_icon, 0)));
    // The icon does draw something, so the first check is not trivially true.
    EXPECT_FALSE(drawn(with_icon, 0).same_pixels(drawn(item(""), 0)));
}

TEST_F(MenuDraw, PicturesAreBlendedCentredInTheImageColumn) {
    ui::OwnerDrawMenu wide = ui::new_owner_draw_menu(96, true, 48);
    // A 20 by 10 RGBA picture, four bytes per pixel with red first.
    std::vector<std::uint8_t> rgba(20 * 10 * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 255;  // opaque red, with a transparent first row
        // The first 80 bytes are the first row, which is made fully transparent.
        rgba[i + 3] = i < 20 * 4 ? 0 : 255;
    }
    const ui::OwnerDrawItem& thumb = *ui::add_owner_draw_item(wide, MenuItemKind::Item, "", ui::MenuPixels{20, 10, rgba});
    // The item is drawn selected so that the transparent row shows the highlight colour.
    const Canvas canvas = drawn(thumb, ODS_SELECTED, 200, 56);
    // x 4 + (48 − 20) / 2 = 18, y (56 − 10) / 2 = 23; the first row shows the background
    EXPECT_EQ(canvas.count(RECT{18, 24, 38, 33}, RGB(255, 0, 0)), 20 * 9);
    // There is no red outside that rectangle, so the picture is drawn once at its own size.
    EXPECT_EQ(canvas.count(RECT{0, 0, 200, 56}, RGB(255, 0, 0)), 20 * 9);
    // This pixel lies in the transparent first row.
    EXPECT_EQ(canvas.pixel(18, 23), sys(COLOR_HIGHLIGHT));
}

TEST_F(MenuDraw, SeparatorIsAShadowAndALightLine) {
    const ui::OwnerDrawItem& separator = item("", {}, MenuItemKind::Separator);
    const Canvas canvas = drawn(separator, ODS_SELECTED, 100, 9);
    // At 96 DPI each line is one pixel high and inset 4 at each end of the 100-wide item: the
    // shadow on row 3 and the light line on row 4 of the 9 rows.
    EXPECT_EQ(canvas.count(RECT{4, 3, 96, 4}, sys(COLOR_BTNSHADOW)), 92);
    EXPECT_EQ(canvas.count(RECT{4, 4, 96, 5}, sys(COLOR_BTNHIGHLIGHT)), 92);
    const COLORREF menu_colour = sys(COLOR_MENU);  // all around the lines
    // Three rows above the lines and four below, 100 pixels each, make 700; selection does not
    // highlight a separator.
    EXPECT_EQ(canvas.count(RECT{0, 0, 100, 3}, menu_colour) + canvas.count(RECT{0, 5, 100, 9}, menu_colour), 700);
    // Two rows by 4 pixels at each end make 16.
    EXPECT_EQ(canvas.count(RECT{0, 3, 4, 5}, menu_colour) + canvas.count(RECT{96, 3, 100, 5}, menu_colour), 16);
}

// Wine 8 draws the underline also with DT_HIDEPREFIX.
bool system_hides_prefixes() {
    // Draws &O with DT_HIDEPREFIX and a plain O on white; identical pixels mean this system really
    // hides the underline.
    Canvas hidden(60, 20);
    Canvas plain(60, 20);
    RECT r{0, 0, 60, 20};
    hidden.fill(RGB(255, 255, 255));
    plain.fill(RGB(255, 255, 255));
    ::DrawTextW(hidden.dc(), L"&O", 2, &r, DT_SINGLELINE | DT_HIDEPREFIX);
    ::DrawTextW(plain.dc(), L"O", 1, &r, DT_SINGLELINE);
    return hidden.same_pixels(plain);
}

TEST_F(MenuDraw, PrefixesAreHiddenOnlyWithNoAccel) {
    const ui::OwnerDrawItem& prefixed = item("&Open");
    const ui::OwnerDrawItem& bare = item("Open");
    // Where the system draws the underline anyway, this check is skipped rather than failed.
    if (system_hides_prefixes()) {
        EXPECT_TRUE(drawn(prefixed, ODS_NOACCEL).same_pixels(drawn(bare, 0)));
    }
    EXPECT_FALSE(drawn(prefixed, 0).same_pixels(drawn(bare, 0)));  // underlined
    const Canvas grey = drawn(bare, ODS_GRAYED | ODS_SELECTED);
    // 26 to 192 is the text area of a 200-wide item at 96 DPI. Greyed text under the selection
    // stays grey and never takes the highlight text colour.
    EXPECT_GT(grey.count(RECT{26, 0, 192, 24}, sys(COLOR_GRAYTEXT)), 10);
    EXPECT_EQ(grey.count(RECT{26, 0, 192, 24}, sys(COLOR_HIGHLIGHTTEXT)), 0);
}

// A copy from a spreadsheet: cells parted by tabs, which the menu shows as
// spacing, never as boxes.
TEST_F(MenuDraw, TabsAreDrawnAndMeasuredAsSpacing) {
    const RECT all{0, 0, 300, 24};
    const COLORREF text = sys(COLOR_MENUTEXT);
    const ui::OwnerDrawItem& cells = item("A\tB");
    // The tab becomes spacing, so A and B together cover as many text-coloured pixels as AB.
    EXPECT_EQ(drawn(cells, 0, 300).count(all, text), drawn(item("AB"), 0, 300).count(all, text));

    test::MenuOwnerWindow owner;
    // Measuring needs a real window for the menu's font.
    auto width = [&](const ui::OwnerDrawItem& it) { return measured(owner.get(), it).first; };
    // Cells line up at the tab stops whatever the length before them.
    EXPECT_EQ(width(cells), width(item("AA\tB")));
    // The tab adds width beyond the two letters alone.
    EXPECT_GT(width(cells), width(item("AB")));
}

TEST_F(MenuDraw, GuidesAreDrawnInTheTextColour) {
    ui::OwnerDrawItem& folder = item("");
    // One guide column per entry, each 16 wide at 96 DPI, starting at the text's left edge of 26.
    // Their lines run through the column middles at 34 and 50, and the branches run along row 12.
    folder.guides = {ui::kGuideBranch, ui::kGuideLastBranch};
    const Canvas canvas = drawn(folder, 0);
    const COLORREF text = sys(COLOR_MENUTEXT);
    EXPECT_EQ(canvas.count(RECT{34, 0, 35, 24}, text), 24);  // through line
    EXPECT_EQ(canvas.count(RECT{34, 12, 41, 13}, text), 7);  // its branch
    EXPECT_EQ(canvas.count(RECT{50, 0, 51, 24}, text), 13);  // last child: top to the middle
    // 24 + 6 + 13 + 6, because each branch shares one pixel with its vertical line.
    EXPECT_EQ(canvas.count(RECT{0, 0, 200, 24}, text), 24 + 6 + 13 + 6);
}

TEST_F(MenuDraw, DrawMessageCopiesTheItemToItsPlaceInOnePiece) {
    const ui::OwnerDrawItem& open = item("&Open", ui::builtin_icon(ui::BuiltinIcon::Folder));
    Canvas target(300, 60);
    target.fill(RGB(1, 2, 3));
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_MENU;
    draw.hDC = target.dc();
    // A 200 by 24 rectangle, the size drawn() uses by default, so the two results can be compared
    // pixel for pixel.
    draw.rcItem = {50, 20, 250, 44};
    draw.itemData = reinterpret_cast<ULONG_PTR>(&open);
    draw.itemState = ODS_SELECTED;
    ASSERT_TRUE(ui::on_draw_menu_item(draw));
    EXPECT_TRUE(target.same_pixels(drawn(open, ODS_SELECTED), 50, 20));
    // Outside the item's rectangle, every pixel keeps the fill colour.
    EXPECT_EQ(target.count(RECT{0, 0, 300, 60}, RGB(1, 2, 3)), 300 * 60 - 200 * 24);

    draw.rcItem = {50, 20, 50, 44};  // empty: handled, nothing drawn
    EXPECT_TRUE(ui::on_draw_menu_item(draw));
    // Other control types and items without data make the handler return false.
    draw.CtlType = ODT_LISTBOX;
    EXPECT_FALSE(ui::on_draw_menu_item(draw));
    draw.CtlType = ODT_MENU;
    draw.itemData = 0;
    EXPECT_FALSE(ui::on_draw_menu_item(draw));
}

TEST_F(MenuDraw, MeasuresLabelsWithTheMenusFont) {
    test::MenuOwnerWindow owner;
    auto measure = [&](const ui::OwnerDrawItem& it) { return measured(owner.get(), it); };
    const auto space = measure(item(" "));
    // An empty label measures like a single space.
    EXPECT_EQ(measure(item("")), space);
    // A separator is zero wide and 9 high at 96 DPI, whatever its label.
    EXPECT_EQ(measure(item("", {}, MenuItemKind::Separator)), (std::pair{0, 9}));
    ui::OwnerDrawItem& nested = item(" ");
    nested.guides = {1, 2, 3};
    // Three guides add 3 × 16 = 48 to the width and nothing to the height.
    EXPECT_EQ(measure(nested), (std::pair{space.first + 48, space.second}));
    const auto word = measure(item("Open"));
    EXPECT_GT(word.first, space.first);
    EXPECT_EQ(measure(item("&Open")), word);  // the prefix takes no room

    // At 144 DPI the same label measures about 1.5 times larger, within 10 percent.
    ui::OwnerDrawMenu large = ui::new_owner_draw_menu(144);
    const auto at144 = measure(*ui::add_owner_draw_item(large, MenuItemKind::Item, "Open"));
    EXPECT_NEAR(at144.first, word.first * 1.5, word.first * 0.1);
    EXPECT_NEAR(at144.second, word.second * 1.5, word.second * 0.1);

    // A listbox request is refused even though its itemData points at a real item.
    MEASUREITEMSTRUCT not_ours{};
    not_ours.CtlType = ODT_LISTBOX;
    not_ours.itemData = reinterpret_cast<ULONG_PTR>(&item("x"));
    EXPECT_FALSE(ui::on_measure_menu_item(owner.get(), not_ours));
}

}  // namespace
