/*
 * Tests the clipboard-history popup menu in two ways. build_popup_menu is checked directly against
 * the plan that collect_menu_content and plan_popup_menu make. PopupMenuRoad then drives the
 * running hot-key thread with synthetic keystrokes against a foreign editor window. Each road test
 * starts the thread with two history entries and puts "before" on the clipboard. It opens the menu
 * by hot key, by a double Ctrl or by a posted message, then checks what reached the editor and the
 * clipboard. Submenus get their items only when they open, so tests fill them before looking
 * inside.
 */
#include "hotkey/popup_menu.hpp"

#include <gtest/gtest.h>

#include "clipboard/clipboard_fixture.hpp"
#include "hotkey/binding.hpp"
#include "hotkey/double_press.hpp"
#include "hotkey/foreign_editor.hpp"
#include "hotkey/hotkey_thread_fixture.hpp"
#include "hotkey/menu_plan.hpp"
#include "hotkey/menu_thumbnails.hpp"
#include "hotkey/typed_keys.hpp"
#include "hotkey/popup_menu_build.hpp"
#include "images/dib_fixture.hpp"
#include "runtime/messages.hpp"
#include "store/new_item.hpp"
#include "store/new_item_write.hpp"
#include "support/temp_dir.hpp"
#include "support/wait.hpp"
#include "tools/unicode_text.hpp"
#include "ui/menu_messages.hpp"

namespace {

using namespace hotkey;
using test::type;

// A history entry with a fresh id, whose preview is the text and whose only format is that text as
// CF_UNICODETEXT.
store::HistoryEntry text_entry(std::string_view text) {
    store::HistoryEntry entry;
    entry.meta.id = store::new_entry_id();
    entry.meta.preview = std::string(text);
    entry.data = std::make_shared<const std::vector<store::StoredFormat>>(
        std::vector<store::StoredFormat>{{"CF_UNICODETEXT", text::string_to_unicodetext(text), CF_UNICODETEXT}});
    return entry;
}

// Gives the owner-draw record stored as the item's data at a zero-based position, or null when no
// item is there.
const ui::OwnerDrawItem* item_at(HMENU menu, int position) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    if (!::GetMenuItemInfoW(menu, position, TRUE, &info)) return nullptr;
    return reinterpret_cast<const ui::OwnerDrawItem*>(info.dwItemData);
}

TEST(BuildPopupMenu, MakesTheOwnerDrawnItemsOfThePlan) {
    test::TempDir dir;
    // The picture entry is written as files under the temporary directory, so its blobs folder is
    // made first.
    std::filesystem::create_directories(dir.path() / "blobs");
    const auto dib = test::make_dib({.width = 300, .height = 200},
                                    [](uint32_t x, uint32_t) { return std::array<uint8_t, 4>{uint8_t(x), 9, 9, 0}; });
    auto picture = store::write_new_item(dir.path(), store::new_item_with_id({{"CF_DIB", dib, CF_DIB}}));
    ASSERT_TRUE(picture);

    store::StoreData data;
    data.history = {text_entry("A & B"), store::HistoryEntry{*picture}};
    store::EntryMeta pinned_meta;
    pinned_meta.id = store::new_entry_id();
    pinned_meta.title = "pinned";
    data.pinned = {store::PinnedNode{store::PinnedFolder{store::new_entry_id(), "empty", {}}}, store::PinnedNode{pinned_meta}};
    auto content = collect_menu_content(data, config::Config{}, MenuKind::Full);

    auto menu = build_popup_menu(content, plan_popup_menu(content), 96, dir.path());
    ASSERT_TRUE(menu);
    const HMENU top = menu->handle();
    ASSERT_EQ(::GetMenuItemCount(top), 4);  // two entries, a separator, the pinned submenu
    // Command ids count entries from 1 in menu order: the history entries get 1 and 2, and the
    // pinned entry later gets 3.
    EXPECT_EQ(::GetMenuItemID(top, 0), 1u);
    // The label gets the mnemonic prefix "&1 ", and the ampersand of the text is doubled so it
    // shows as itself instead of marking a mnemonic.
    EXPECT_EQ(item_at(top, 0)->label, L"&1 A && B");
    // A text entry carries an icon and no bitmap; the picture entry below carries its thumbnail as
    // a bitmap instead.
    EXPECT_FALSE(item_at(top, 0)->bitmap);
    EXPECT_TRUE(item_at(top, 0)->icon);
    EXPECT_EQ(::GetMenuItemID(top, 1), 2u);
    EXPECT_TRUE(item_at(top, 1)->bitmap);  // the thumbnail, read from its file
    EXPECT_EQ(item_at(top, 2)->kind, ui::MenuItemKind::Separator);
    EXPECT_EQ(item_at(top, 3)->label, L"ピン留め(&P)");

    // A submenu gets its items when it opens, once.
    const HMENU pinned = ::GetSubMenu(top, 3);
    ASSERT_TRUE(pinned);
    EXPECT_EQ(::GetMenuItemCount(pinned), 0);
    for (int opened = 0; opened < 2; ++opened) {
        // The lParam 3 is the submenu's position in the top menu. The message is sent twice and
        // must fill the submenu only once, giving 2 items and not 4.
        EXPECT_FALSE(ui::handle_menu_message(nullptr, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pinned), 3));
    }
    ASSERT_EQ(::GetMenuItemCount(pinned), 2);
    // The folder is numbered within its own submenu, and the pinned entry after it keeps command
    // id 3.
    EXPECT_EQ(item_at(pinned, 0)->label, L"&1 empty");
    EXPECT_EQ(::GetMenuItemID(pinned, 1), 3u);
    const HMENU empty = ::GetSubMenu(pinned, 0);
    ASSERT_TRUE(empty);
    // Filled directly, the folder has no items and shows one grayed placeholder with id 0, so it
    // names no entry.
    ui::fill_pending_submenu(empty);
    EXPECT_EQ(item_at(empty, 0)->label, L"（空）");
    EXPECT_TRUE(::GetMenuState(empty, 0, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_EQ(::GetMenuItemID(empty, 0), 0u);
}

// Pumps messages until a window of the system menu class "#32768" is visible, giving the result of
// test::pump_until.
bool menu_on_screen() {
    return test::pump_until([] {
        HWND menu = ::FindWindowW(L"#32768", nullptr);
        return menu && ::IsWindowVisible(menu);
    });
}

const config::Hotkey kCombination{true, {"ctrl", "alt", "shift"}, "5"};

// The main road: a text box in front, the hot key pressed, the menu at the
// caret, an entry chosen by its number, its text typed into the text box.
struct PopupMenuRoad : testing::Test {
    // Binds the hot key to kCombination and starts the thread with "newest entry" before "older
    // entry", waiting for its reply. It then puts "before" on the clipboard so a test can tell
    // whether anything was written.
    void start(config::Config settings, store::PinnedList pinned = {}) {
        settings.hotkey.popup_menu = kCombination;
        thread.emplace(test::HotkeyThreadSetup{std::move(settings), {text_entry("newest entry"), text_entry("older entry")},
                                                std::move(pinned), owner.get(), true});
        ASSERT_TRUE(thread->reply());
        test::raw_write(owner.get(), {{CF_UNICODETEXT, test::utf16_bytes(L"before")}});
        ASSERT_TRUE(editor.in_front());
    }
    test::OwnerWindow owner;
    test::ForeignEditor editor;
    std::optional<test::HotkeyThread> thread;
};

TEST_F(PopupMenuRoad, TheChosenEntryIsPastedIntoTheWindowInFront) {
    start(config::Config{});
    type({VK_CONTROL, VK_MENU, VK_SHIFT, '5'});
    ASSERT_TRUE(menu_on_screen());
    // Windows fires the registered hot key for the typed keys; '2' then picks the second entry by
    // its mnemonic.
    type({'2'});
    EXPECT_TRUE(test::pump_until([&] { return editor.text() == L"older entry"; })) << editor.text();
    EXPECT_EQ(test::raw_text(owner.get()), L"older entry");
    // The thread must report a wake, and the editor's frame must be the foreground window again.
    EXPECT_TRUE(test::pump_until([&] { return thread->wakes() >= 1; }));
    EXPECT_EQ(::GetForegroundWindow(), editor.frame());
}

TEST_F(PopupMenuRoad, ADoublePressOfCtrlOpensTheMenuToo) {
    config::Config settings;
    settings.hotkey.double_press_ctrl = config::DoublePressAction::Menu;
    start(settings);
    // Two separate taps of Ctrl, each pressed and let go, make the double press.
    type({VK_CONTROL});
    type({VK_CONTROL});
    ASSERT_TRUE(menu_on_screen());
    type({VK_RETURN});  // the first item is highlighted
    EXPECT_TRUE(test::pump_until([&] { return editor.text() == L"newest entry"; })) << editor.text();
}

// The pinned submenu comes first, yet Enter alone pastes the newest entry.
TEST_F(PopupMenuRoad, WithThePinnedItemsFirstTheFirstEntryIsHighlighted) {
    config::Config settings;
    settings.hotkey.menu_pinned_first = true;
    store::EntryMeta pinned;
    pinned.id = store::new_entry_id();
    pinned.title = "pinned";
    start(settings, {store::PinnedNode{pinned}});
    type({VK_CONTROL, VK_MENU, VK_SHIFT, '5'});
    ASSERT_TRUE(menu_on_screen());
    // Enter picks the highlighted item, which is the newest entry even though the pinned submenu
    // sits above it.
    type({VK_RETURN});
    EXPECT_TRUE(test::pump_until([&] { return editor.text() == L"newest entry"; })) << editor.text();
}

// A group folder gets its items as it opens; its numbers start again at 1.
TEST_F(PopupMenuRoad, AnEntryInAGroupFolderIsChosenByItsNumberThere) {
    config::Config settings;
    settings.history.grouping = {true, 1, 1, 1, "%1-%2"};
    start(settings);
    type({VK_CONTROL, VK_MENU, VK_SHIFT, '5'});
    ASSERT_TRUE(menu_on_screen());
    // Down moves from the highlighted first item to the group folder holding the older entry;
    // Right opens it, and '1' picks its first item.
    type({VK_DOWN});
    type({VK_RIGHT});
    type({'1'});
    EXPECT_TRUE(test::pump_until([&] { return editor.text() == L"older entry"; })) << editor.text();
}

TEST_F(PopupMenuRoad, EscapeWritesNothingAndGivesTheKeyboardBack) {
    start(config::Config{});
    // The menu is opened by message, so no hot key is pressed.
    thread->post(app::WM_HOTKEY_WND_SHOW_MENU);
    ASSERT_TRUE(menu_on_screen());
    type({VK_ESCAPE});
    EXPECT_TRUE(test::pump_until([&] { return ::GetForegroundWindow() == editor.frame(); }));
    // Waits a while so that a late write to the clipboard or the editor would show.
    test::pump_for(std::chrono::milliseconds(200));
    EXPECT_EQ(test::raw_text(owner.get()), L"before");
    EXPECT_EQ(editor.text(), L"");
}

TEST_F(PopupMenuRoad, TheHighlightedEntryShowsItsTooltip) {
    config::Config settings;
    settings.hotkey.tooltip.delay_ms = 50;
    start(settings);
    thread->post(app::WM_HOTKEY_WND_SHOW_MENU);  // as the tray asks: nothing highlighted yet
    ASSERT_TRUE(menu_on_screen());
    const auto tooltip_shown = [] {
        HWND tooltip = ::FindWindowW(L"TAVIN_MenuTooltip", nullptr);
        return tooltip && ::IsWindowVisible(tooltip);
    };
    EXPECT_FALSE(tooltip_shown());
    // Down highlights the first item, which shows its tooltip after the 50 ms delay; Escape must
    // hide it again.
    type({VK_DOWN});
    EXPECT_TRUE(test::pump_until(tooltip_shown));
    type({VK_ESCAPE});
    EXPECT_TRUE(test::pump_until([&] { return !tooltip_shown(); }));
}

TEST_F(PopupMenuRoad, ClosingWhileTheMenuShowsWritesNothing) {
    start(config::Config{});
    thread->post(app::WM_HOTKEY_WND_SHOW_MENU);
    ASSERT_TRUE(menu_on_screen());
    // Stopping the thread while the menu is open closes the menu, and the clipboard still holds
    // "before".
    thread->stop();
    EXPECT_TRUE(thread->stopped());
    EXPECT_EQ(test::raw_text(owner.get()), L"before");
    EXPECT_FALSE(::IsWindowVisible(::FindWindowW(L"#32768", nullptr)));
}

}  // namespace
