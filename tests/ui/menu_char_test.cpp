/*
 * Checks ui::on_menu_char, which answers a typed character for a popup from the mnemonics of its
 * owner-drawn items. It executes a single enabled match, selects when there are several, and
 * ignores a character with no match. It gives no answer at all when the menu has no owner-drawn
 * item or the character is a lone surrogate.
 */
#include <gtest/gtest.h>

#include "ui/menu_messages.hpp"

namespace {

struct MenuChar : ::testing::Test {
    // Each test gets a fresh popup at 96 DPI.
    ui::MenuRecord record = ui::MenuRecord::create_popup(96).value();

    // Appends an owner-drawn item, passing one more than the number of items already recorded.
    void add(std::string_view label, UINT flags = 0) {
        ASSERT_TRUE(ui::append_owner_draw_item(record.items(), record.handle(), record.items().items.size() + 1,
                                               label, flags));
    }
    // Sets the highlight bit in the item's state directly, as if the user had moved to that
    // position.
    void highlight(UINT position) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STATE;
        ::GetMenuItemInfoW(record.handle(), position, TRUE, &info);
        info.fState |= MFS_HILITE;
        ASSERT_TRUE(::SetMenuItemInfoW(record.handle(), position, TRUE, &info));
    }
    std::optional<LRESULT> typed(wchar_t c) const { return ui::on_menu_char(c, record.handle()); }
};

// The answer packs the item position into the low word and the action into the high word.
LRESULT execute(WORD position) { return MAKELRESULT(position, MNC_EXECUTE); }
LRESULT select(WORD position) { return MAKELRESULT(position, MNC_SELECT); }

TEST_F(MenuChar, AnswersFromTheOwnerDrawnLabels) {
    add("&1 Tom && Jerry");   // 0
    add("&Save");             // 1
    ASSERT_TRUE(ui::append_owner_draw_separator(record.items(), record.handle()));  // 2
    add("&Zed", MF_GRAYED);   // 3
    add("&sort");             // 4
    add("Tom && Jerry");      // 5
    add("&Öl");               // 6
    auto sub = ui::append_owner_draw_submenu(record.items(), record.handle(), "&Pinned");  // 7
    ASSERT_TRUE(sub);

    EXPECT_EQ(typed(L'1'), execute(0));
    EXPECT_EQ(typed(L'p'), execute(7));
    EXPECT_EQ(typed(L'P'), execute(7));
    // Upper and lower case of the mnemonic match the same item, also outside ASCII.
    EXPECT_EQ(typed(L'\u00D6'), execute(6));
    EXPECT_EQ(typed(L'\u00F6'), execute(6));
    EXPECT_EQ(typed(L'z'), LRESULT{MNC_IGNORE});  // grayed items take no part
    EXPECT_EQ(typed(L'j'), LRESULT{MNC_IGNORE});  // only literal ampersands
    EXPECT_EQ(typed(L'&'), LRESULT{MNC_IGNORE});
    // Items 1 and 4 both have s, so the first one is only selected.
    EXPECT_EQ(typed(L's'), select(1));  // two matches: select, never execute
    highlight(1);
    // With item 1 highlighted, the search starts after it and lands on item 4.
    EXPECT_EQ(typed(L'S'), select(4));  // the next one after the highlight
    EXPECT_EQ(typed(wchar_t(0xD83D)), std::nullopt);
}

TEST_F(MenuChar, LeavesOtherMenusToWindows) {
    EXPECT_EQ(typed(L'a'), std::nullopt);  // no items
    ASSERT_TRUE(::AppendMenuW(record.handle(), MF_STRING, 1, L"&Apple"));
    // A plain-string item on its own leaves the menu to Windows.
    EXPECT_EQ(typed(L'a'), std::nullopt);  // no owner-drawn item
    add("&Pear");
    EXPECT_EQ(typed(L'p'), execute(1));
    // Once an owner-drawn item exists, the mnemonic of the plain item is not looked at.
    EXPECT_EQ(typed(L'a'), LRESULT{MNC_IGNORE});
}

}  // namespace
