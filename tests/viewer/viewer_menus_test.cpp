// The viewer's real menus under the real window with a fake application:
// opened as a person would, chosen with keystrokes or ended from a timer.
#include "viewer/viewer_menus.hpp"

#include <gtest/gtest.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/entry_ids.hpp"
#include "fake_host.hpp"
#include "runtime/messages.hpp"
#include "support/gdi_objects.hpp"
#include "support/wait.hpp"
#include "utf/wide.hpp"
#include "viewer/list_control.hpp"
#include "viewer/tree_control.hpp"
#include "viewer/viewer_create.hpp"
#include "viewer/viewer_window.hpp"

namespace {

using viewer::NodeKey;
using viewer_test::describe;
using viewer_test::id;

// Dispatches every message already queued for this thread and returns as soon as the queue is
// empty, without waiting for timers or later posts. Tests call it after an action so that the
// messages the action posted have been handled before they check state or calls.
void pump() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// A script run from a timer of the viewer while one of its menus or dialogs
// runs a loop of its own: `step` is called every 10 ms until it returns true;
// a menu still open after 20 s is ended.
struct Script {
    // Called on each tick until it returns true. Setting it to null afterwards makes script_tick
    // return at once, so the step is never called again.
    std::function<bool()> step;
    // Counts every tick while a step is set, including ticks skipped because a step is still
    // running. At 10 ms a tick, 2000 ticks is the 20 s limit.
    int ticks = 0;
    // Set once the limit is passed; callers check it after with_script returns.
    bool timed_out = false;
    // Guards against re-entry. A step that sends a message opening a modal loop would get further
    // ticks from inside that loop. Those nested ticks still count toward the limit but do not call
    // the step a second time.
    bool running = false;
};
// Global because the timer callback gets only the window and the timer id. There is one script at
// a time, and with_script resets it.
Script g_script;
// Timer id used by both SetTimer and KillTimer, so that with_script stops exactly the timer it
// started.
constexpr UINT_PTR kScriptTimer = 77;

// Runs on the window's thread from whichever loop is dispatching at the moment, such as the open
// menu's or dialog's own loop. That is why a step can look at and drive a menu that is still open.
void CALLBACK script_tick(HWND window, UINT, UINT_PTR, DWORD) {
    if (!g_script.step) return;
    // After the limit, ending menus and modal UI makes the blocked open() return so the test fails
    // instead of hanging. The step is not cleared, so every later tick repeats this until the
    // timer is killed.
    if (++g_script.ticks > 2000) {
        // Also a menu that a step opened by mistake and that now runs this
        // timer from its own loop.
        g_script.timed_out = true;
        ::EndMenu();
        viewer::dismiss_modal_ui(window);
    } else if (!g_script.running) {
        g_script.running = true;
        const bool done = g_script.step();
        g_script.running = false;
        // Only the timer's calls to the step stop here; the timer itself keeps firing until
        // with_script kills it.
        if (done) g_script.step = nullptr;
    }
}

// The timer must be started before open(), because open() is expected to block inside a menu or
// dialog loop until that UI closes, and the timer drives the step from within that loop.
void with_script(HWND window, std::function<bool()> step, const std::function<void()>& open) {
    // Resets ticks and flags so that each run gets its own 20 s and a fresh timed_out.
    g_script = {std::move(step), 0, false, false};
    ::SetTimer(window, kScriptTimer, 10, &script_tick);
    open();
    ::KillTimer(window, kScriptTimer);
    // Clears a step that never returned true. timed_out is left as it is so the caller can still
    // check it.
    g_script.step = nullptr;
}

// Posted rather than sent, so the keys queue behind the step's return and are read by the open
// menu's loop in order. Each key is a down then an up; 0xC0000000 sets the previous-state and
// transition bits that a key-up carries.
void post_keys(HWND window, std::initializer_list<WPARAM> keys) {
    for (WPARAM key : keys) {
        ::PostMessageW(window, WM_KEYDOWN, key, 0);
        ::PostMessageW(window, WM_KEYUP, key, 0xC0000000);
    }
}

// The open pop-up menu's window, null when none is shown.
HWND open_menu_window() {
    // A window of that class that exists but is hidden is reported as no menu.
    HWND menu = ::FindWindowW(L"#32768", nullptr);
    return menu && ::IsWindowVisible(menu) ? menu : nullptr;
}

// Builds a row whose id comes from id(n), so that describe(row(n).key()) matches what the fake
// host records for it. Folder rows get the folder label and an empty formats string.
viewer::ListRow row(uint8_t n, bool folder = false, viewer::RowKind kind = viewer::RowKind::History) {
    viewer::ListRow r;
    r.label = folder ? "フォルダ " + std::to_string(n) : "entry " + std::to_string(n);
    r.is_folder = folder;
    r.formats = folder ? "" : "CF_UNICODETEXT";
    r.icon_kind = viewer::IconKind::Text;
    r.id = id(n);
    r.row_kind = kind;
    return r;
}

// Menu info for a history text row with a single pin target. The arrow-key counts in the tests
// depend on the menu items these flags produce.
viewer::RowMenuInfo history_text_row() {
    viewer::RowMenuInfo info;
    // The chained assignment sets all three flags to true.
    info.is_history_row = info.is_text = info.has_text_and_more = true;
    info.targets = {{"ピン留め（直下）", {}, 0, std::nullopt}};
    return info;
}

// Records how the viewer is asked to draw its menu items.
struct DrawnMenuItem {
    UINT id;
    UINT state;
};
// Subclass procedure whose log data is the vector passed to SetWindowSubclass. It records only
// ODT_MENU draws, so that vector must outlive the subclass; each test removes the subclass before
// the vector goes out of scope.
LRESULT CALLBACK record_menu_drawing(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                     DWORD_PTR log) {
    if (message == WM_DRAWITEM) {
        const auto& draw = *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
        if (draw.CtlType == ODT_MENU)
            reinterpret_cast<std::vector<DrawnMenuItem>*>(log)->push_back({draw.itemID, draw.itemState});
    }
    // Passes every message on, WM_DRAWITEM included, so recording does not change what the viewer
    // paints.
    return ::DefSubclassProc(window, message, wparam, lparam);
}

// Creates a fresh viewer for each test, then looks up its state and its list and tree controls.
// TearDown destroys the viewer and pumps what the destruction queued.
class ViewerMenusTest : public ::testing::Test {
protected:
    // The settings are a 600 × 500 client, no stored place, and the given always-on-top flag. A
    // failed creation ends only this helper, through ASSERT.
    void create(bool always_on_top = false) {
        auto made = viewer::create_viewer(host, {600, 500, std::nullopt, always_on_top});
        ASSERT_TRUE(made) << made.error();
        window = *made;
        state = viewer::find_viewer_state(window);
        list = ::GetDlgItem(window, viewer::IDC_VIEWER_LIST);
        tree = ::GetDlgItem(window, viewer::IDC_VIEWER_TREE);
    }
    void SetUp() override { create(); }
    void TearDown() override {
        // The IsWindow check covers a test that has already destroyed the window itself.
        if (window && ::IsWindow(window)) viewer::destroy_viewer(window);
        pump();
    }

    // Pumps the refresh's messages and then clears the calls, so that asked() afterwards reports
    // only what the menu caused.
    void show_rows(std::vector<viewer::ListRow> rows) {
        viewer::refresh_list(window, std::move(rows), true);
        pump();
        host->calls.clear();
    }

    // What the menus asked of the application: the wake-ups, previews and
    // showing that menus and selections bring along left out.
    std::vector<std::string> asked() const {
        // Filters by prefix, so any argument after the operation name does not matter for the
        // filter.
        std::vector<std::string> kept;
        for (const auto& call : host->calls)
            if (!call.starts_with("process_pending") && !call.starts_with("refresh_preview") &&
                !call.starts_with("viewer_shown"))
                kept.push_back(call);
        return kept;
    }

    // The history root, selected, and the pinned root.
    void fill_tree() {
        // The history root is passed as the node to select. filling_tree is raised only for the
        // duration of the fill.
        const std::vector<viewer::TreeNode> nodes = {{"履歴", {}, NodeKey::history_root()},
                                                     {"ピン留め", {}, NodeKey::pinned_root()}};
        state->filling_tree = true;
        viewer::fill_tree(*state, tree, nodes, NodeKey::history_root());
        state->filling_tree = false;
        pump();
        host->calls.clear();
    }

    // Returns 0 when no bar is held, so a comparison with a real DPI fails instead of
    // dereferencing nothing.
    uint32_t bar_dpi() {
        const auto bar = state->menu_bar.use();
        return *bar ? (*bar)->items().font->dpi : 0;
    }

    // WM_CONTEXTMENU from the list, the script running while the menu is open.
    void list_menu(LPARAM where, std::function<bool()> step) {
        with_script(window, std::move(step), [&] {
            ::SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), where);
        });
        EXPECT_FALSE(g_script.timed_out);
    }

    // Shared with the viewer, so the calls the viewer makes on the host show up in this object's
    // calls.
    std::shared_ptr<viewer_test::FakeHost> host = std::make_shared<viewer_test::FakeHost>();
    HWND window = nullptr;
    viewer::ViewerState* state = nullptr;
    HWND list = nullptr;
    HWND tree = nullptr;
};

TEST_F(ViewerMenusTest, TheMenuBarHasTwoDropDownsAndFollowsAlwaysOnTop) {
    HMENU bar = ::GetMenu(window);
    ASSERT_TRUE(bar);
    ASSERT_EQ(::GetMenuItemCount(bar), 2);
    wchar_t text[32] = {};
    ::GetMenuStringW(bar, 0, text, 32, MF_BYPOSITION);
    EXPECT_STREQ(text, L"ツール(&T)");
    ::GetMenuStringW(bar, 1, text, 32, MF_BYPOSITION);
    EXPECT_STREQ(text, L"ヘルプ(&H)");
    HMENU tools = ::GetSubMenu(bar, 0);
    ASSERT_EQ(::GetMenuItemCount(tools), 7);
    // All seven items are owner-drawn, so the check mark is visible only through the viewer's own
    // drawing, which the next test checks.
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(::GetMenuState(tools, i, MF_BYPOSITION) & MF_OWNERDRAW) << i;
    EXPECT_EQ(::GetMenuItemID(tools, 6), static_cast<UINT>(viewer::IDM_ALWAYS_ON_TOP));
    EXPECT_EQ(::GetMenuItemID(::GetSubMenu(bar, 1), 0), static_cast<UINT>(viewer::IDM_ABOUT));
    // MF_BYCOMMAND searches the submenus too, so the item can be looked up from the bar itself.
    EXPECT_FALSE(::GetMenuState(bar, viewer::IDM_ALWAYS_ON_TOP, MF_BYCOMMAND) & MF_CHECKED);

    viewer::apply_always_on_top(window, true);
    EXPECT_TRUE(::GetMenuState(bar, viewer::IDM_ALWAYS_ON_TOP, MF_BYCOMMAND) & MF_CHECKED);
    // A new bar for a new DPI keeps the check mark.
    const uint32_t next = ::GetDpiForWindow(window) == 144 ? 96 : 144;
    RECT suggested{0, 0, viewer::scale(800, next), viewer::scale(600, next)};
    ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(next, next), reinterpret_cast<LPARAM>(&suggested));
    // A different HMENU shows that the bar was rebuilt rather than changed in place.
    EXPECT_NE(::GetMenu(window), bar);
    EXPECT_EQ(bar_dpi(), next);
    EXPECT_TRUE(::GetMenuState(::GetMenu(window), viewer::IDM_ALWAYS_ON_TOP, MF_BYCOMMAND) & MF_CHECKED);
    viewer::apply_always_on_top(window, false);
    EXPECT_FALSE(::GetMenuState(::GetMenu(window), viewer::IDM_ALWAYS_ON_TOP, MF_BYCOMMAND) & MF_CHECKED);
}

TEST_F(ViewerMenusTest, TheToolsDropDownDrawsTheCheckMarkAndAnswersItsMnemonics) {
    viewer::apply_always_on_top(window, true);
    ::ShowWindow(window, SW_SHOW);
    pump();
    std::vector<DrawnMenuItem> drawn;
    ::SetWindowSubclass(window, &record_menu_drawing, 8, reinterpret_cast<DWORD_PTR>(&drawn));
    bool modal_while_open = false;
    // Waits until the always-on-top item has been drawn, that is, until the drop-down is really on
    // screen. It then notes the modal state and chooses an item by its mnemonic.
    with_script(window, [&] {
        const bool drawn_on_top = std::ranges::any_of(
            drawn, [](const DrawnMenuItem& d) { return d.id == static_cast<UINT>(viewer::IDM_ALWAYS_ON_TOP); });
        if (!drawn_on_top) return false;
        modal_while_open = viewer::modal_ui_open(window);
        ::PostMessageW(window, WM_CHAR, L'c', 0);  // クリップボードのクリア(&C)
        return true;
    }, [&] { ::SendMessageW(window, WM_SYSCOMMAND, SC_KEYMENU, L't'); });
    ::RemoveWindowSubclass(window, &record_menu_drawing, 8);
    EXPECT_FALSE(g_script.timed_out);
    EXPECT_TRUE(modal_while_open);
    // Only the always-on-top item may be drawn checked; any other item drawn with ODS_CHECKED
    // fails the test.
    for (const auto& d : drawn) {
        if (d.id == static_cast<UINT>(viewer::IDM_ALWAYS_ON_TOP)) {
            EXPECT_TRUE(d.state & ODS_CHECKED);
        } else {
            EXPECT_FALSE(d.state & ODS_CHECKED) << d.id;
        }
    }
    // Handles what the closing menu posted before modal_ui_open is checked.
    pump();
    EXPECT_FALSE(viewer::modal_ui_open(window));
    EXPECT_EQ(asked(), std::vector<std::string>{"run_menu_command 1"});
}

TEST_F(ViewerMenusTest, ADpiChangeWhileAMenuIsOpenRebuildsTheBarOnlyAfterItClosed) {
    HMENU bar = ::GetMenu(window);
    const uint32_t dpi = ::GetDpiForWindow(window);
    ::SendMessageW(window, WM_ENTERMENULOOP, FALSE, 0);
    RECT suggested{0, 0, viewer::scale(800, 144), viewer::scale(600, 144)};
    ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    // While the loop runs, the bar is kept as it is and is only marked stale.
    EXPECT_EQ(::GetMenu(window), bar);
    EXPECT_TRUE(state->menu_bar_stale);
    ::SendMessageW(window, WM_EXITMENULOOP, FALSE, 0);
    pump();  // the wake that closing the menu posted
    EXPECT_FALSE(state->menu_bar_stale);
    EXPECT_NE(::GetMenu(window), bar);
    // The DPI change was only a message, so GetDpiForWindow still gives the old value, and the
    // rebuild uses that value rather than the 144 from the message.
    EXPECT_EQ(bar_dpi(), dpi) << "rebuilt at the window's DPI";
}

TEST_F(ViewerMenusTest, ARebuiltBarReleasesTheOldOneWhole) {
    auto change_dpi = [&](uint32_t dpi) {
        RECT suggested{0, 0, viewer::scale(800, dpi), viewer::scale(600, dpi)};
        ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    };
    HMENU first = ::GetMenu(window);
    change_dpi(144);
    EXPECT_FALSE(::IsMenu(first)) << "the old bar is destroyed";
    change_dpi(96);  // what the first change made for good is made now
    // The baseline is taken after two changes, so that whatever the first one allocated for good
    // is already counted.
    const uint32_t before = test::gdi_object_count();
    // Alternates starting with 144, since i = 0 is even, and ends at 96 on i = 49.
    for (int i = 0; i < 50; ++i) change_dpi(i % 2 ? 96 : 144);
    // Each bar has a font of its own: one kept would add fifty.
    EXPECT_LE(test::gdi_object_count(), before + 8);
}

TEST_F(ViewerMenusTest, TheKeyboardOpensTheListMenuBelowTheSelectedRowAndKeysChoose) {
    show_rows({row(1), row(2), row(3)});
    // Index -1 clears the state of every row; then index 1, which is row(2), is made selected and
    // focused.
    viewer::set_row_state(list, -1, 0);
    viewer::set_row_state(list, 1, LVIS_SELECTED | LVIS_FOCUSED);
    host->row_info = history_text_row();
    RECT r{};
    // LVM_GETITEMRECT reads which rectangle to return from the left field, so LVIR_BOUNDS goes
    // there first.
    r.left = LVIR_BOUNDS;
    ::SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    // A keyboard-opened menu is expected at the row's left plus the DPI margin, just below the
    // row, in screen coordinates.
    POINT expected{r.left + static_cast<LONG>(state->dpi.metrics.margin), r.bottom};
    ::ClientToScreen(list, &expected);

    host->node_info = viewer::node_menu_info::HistoryRoot{};
    fill_tree();
    RECT menu_rect{};
    bool modal = false, refused_dialog = false;
    list_menu(-1, [&] {
        HWND menu = open_menu_window();
        if (!menu) return false;
        ::GetWindowRect(menu, &menu_rect);
        modal = viewer::modal_ui_open(window);
        // One modal thing at a time: a second menu, the settings and a
        // question are refused outright.
        ::SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), -1);
        ::SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tree), -1);
        ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(viewer::IDM_SETTINGS, 1), 0);
        ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(viewer::IDM_CLEAR_HISTORY, 1), 0);
        // Counts as refused only if there is neither an open dialog nor one pending.
        refused_dialog = state->open_dialog == nullptr && !state->dialog_pending;
        // Down to "テキストだけで送る".
        post_keys(window, {VK_DOWN, VK_DOWN, VK_RETURN});
        return true;
    });
    EXPECT_TRUE(modal);
    EXPECT_TRUE(refused_dialog);
    EXPECT_EQ(menu_rect.left, expected.x);
    EXPECT_EQ(menu_rect.top, expected.y);
    EXPECT_FALSE(state->menu_open);
    const std::string key = describe(row(2).key());
    // The refused menus, settings and question add no calls. Only the open menu's two descriptions
    // and the chosen action remain.
    EXPECT_EQ(asked(), (std::vector<std::string>{"describe_row_for_menu " + key, "describe_row_for_menu " + key,
                                                     "run_list_action " + key + " action 1"}));
    MSG msg;
    // Nothing has pumped since the menu closed, so the wake it posted is still queued.
    EXPECT_TRUE(::PeekMessageW(&msg, window, app::WM_APP_WAKE, app::WM_APP_WAKE, PM_REMOVE)) << "woken afterwards";
}

TEST_F(ViewerMenusTest, ARightClickSelectsTheRowAloneAndNothingOpensWithoutARow) {
    show_rows({row(1), row(2), row(3)});
    host->row_info = history_text_row();
    RECT r{};
    r.left = LVIR_BOUNDS;
    ::SendMessageW(list, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
    // 5 px into row index 2, which is row(3), at half its height, converted to screen coordinates.
    POINT click{r.left + 5, (r.top + r.bottom) / 2};
    ::ClientToScreen(list, &click);
    RECT menu_rect{};
    // A screen point marks the request as coming from the mouse, so the menu opens at that point.
    list_menu(MAKELPARAM(click.x, click.y), [&] {
        HWND menu = open_menu_window();
        if (!menu) return false;
        ::GetWindowRect(menu, &menu_rect);
        ::EndMenu();
        return true;
    });
    EXPECT_EQ(menu_rect.left, click.x);
    EXPECT_EQ(menu_rect.top, click.y);
    EXPECT_EQ(::SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
    // The right click left row 2 as the one selected row; no other row is selected.
    EXPECT_EQ(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
    // EndMenu dismisses the menu, so only the description made while it was open is recorded.
    EXPECT_EQ(asked(), std::vector<std::string>{"describe_row_for_menu " + describe(row(3).key())})
        << "dismissed: nothing done";

    // Nothing selected, the keyboard opens nothing; a click below the rows neither.
    host->calls.clear();
    viewer::set_row_state(list, -1, 0);
    ::SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), -1);
    RECT client{};
    ::GetClientRect(list, &client);
    // 2 px above the list's bottom, which lies under the three rows in the 500 px tall window.
    POINT below{5, client.bottom - 2};
    ::ClientToScreen(list, &below);
    ::SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), MAKELPARAM(below.x, below.y));
    // A right press that the tree took and released over the list is let go.
    state->tree_right_press = NodeKey::none();
    ::SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), MAKELPARAM(click.x, click.y));
    // This WM_CONTEXTMENU clears that mark and opens no menu, even though the point is over a row.
    EXPECT_FALSE(state->tree_right_press);
    EXPECT_TRUE(asked().empty());
}

TEST_F(ViewerMenusTest, ASubmenuCommandIsDroppedWhenItsRowVanishedMeanwhile) {
    for (const bool vanish : {false, true}) {
        SCOPED_TRACE(vanish);
        show_rows({row(1)});
        viewer::RowMenuInfo info = history_text_row();
        info.has_text_and_more = false;  // 送る, ピン留めに追加, テキスト変換, 削除
        host->row_info = info;
        list_menu(-1, [&] {
            if (!open_menu_window()) return false;
            if (vanish) host->row_info.reset();  // the store changed under the open menu
            // テキスト変換, into the submenu, 大文字に変換.
            post_keys(window, {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN});
            return true;
        });
        const std::string key = describe(row(1).key());
        // The row is described twice either way. The convert command is recorded only while the
        // fake still has row info.
        std::vector<std::string> expected{"describe_row_for_menu " + key, "describe_row_for_menu " + key};
        if (!vanish) expected.push_back("run_list_action " + key + " convert 1");
        EXPECT_EQ(asked(), expected);
        host->calls.clear();
    }
}

TEST_F(ViewerMenusTest, OpeningAFolderRowFromItsMenuOpensItInTheTree) {
    show_rows({row(5, true, viewer::RowKind::Pinned)});
    viewer::RowMenuInfo info;
    info.is_folder_row = true;
    // Only the folder flag and this location are set; every other field keeps its default.
    info.location = 0;
    host->row_info = info;
    list_menu(-1, [&] {
        if (!open_menu_window()) return false;
        post_keys(window, {VK_DOWN, VK_RETURN});  // 開く
        return true;
    });
    // Choosing Open does not open the folder at once: it only marks it pending, with the row's id.
    EXPECT_TRUE(state->open_folder_pending);
    EXPECT_EQ(state->open_folder_id, id(5));
    EXPECT_EQ(asked().size(), 2u) << "only the two questions about the row";
}

TEST_F(ViewerMenusTest, TheTreeMenuHighlightsItsNodeAndClearsHistoryAfterTheQuestion) {
    ::ShowWindow(window, SW_SHOW);
    fill_tree();

    // From the mouse on the pinned root: highlighted while open, dismissed.
    host->node_info = viewer::node_menu_info::PinnedRoot{};
    // Dereferences the result directly, because the tree was just filled with the pinned root.
    const HTREEITEM pins = *viewer::find_tree_item_from_root(*state, tree, NodeKey::pinned_root());
    RECT r{};
    // TRUE asks for the rectangle of the item's text only, so the click lands on the label.
    TreeView_GetItemRect(tree, pins, &r, TRUE);
    POINT click{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ::ClientToScreen(tree, &click);
    HTREEITEM highlighted = nullptr;
    with_script(window, [&] {
        if (!open_menu_window()) return false;
        // The drop highlight marks the node whose menu is open; the checks below show it is
        // cleared once the menu is gone.
        highlighted = TreeView_GetDropHilight(tree);
        ::EndMenu();
        return true;
    }, [&] { ::SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tree), MAKELPARAM(click.x, click.y)); });
    EXPECT_EQ(highlighted, pins);
    EXPECT_FALSE(TreeView_GetDropHilight(tree));
    EXPECT_EQ(state->drop_highlight.kind, NodeKey::Kind::None);

    // From the keyboard on the history root: the question, then the command.
    host->calls.clear();
    host->node_info = viewer::node_menu_info::HistoryRoot{};
    bool chose = false;
    // Works in two phases across ticks. First it waits for the menu and chooses its second item;
    // then it waits for the question dialog and presses its button. chose carries the phase from
    // one tick to the next.
    with_script(window, [&] {
        if (!chose) {
            if (!open_menu_window()) return false;
            post_keys(window, {VK_DOWN, VK_RETURN});
            chose = true;
            // Returning false keeps the step running through the dialog's own loop, from which the
            // later ticks come.
            return false;
        }
        if (!state->open_dialog) return false;
        ::SendMessageW(state->open_dialog, TDM_CLICK_BUTTON, 1000, 0);  // 削除
        return true;
    }, [&] { ::SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tree), -1); });
    EXPECT_FALSE(g_script.timed_out);
    const std::string history = "describe_node_for_menu " + describe(NodeKey::history_root());
    // The menu command is run only after the question has been answered.
    EXPECT_EQ(asked(), (std::vector<std::string>{history, history, "run_menu_command 0"}));
}

// Keys typed into the viewer in front, as the keyboard sends them: each
// key pressed in order and let go in reverse order.
void type_keys(std::initializer_list<WORD> keys) {
    std::vector<INPUT> inputs;
    // Builds all the presses first and then all the releases, in reverse order. For {VK_SHIFT,
    // VK_F10} that gives Shift down, F10 down, F10 up, Shift up.
    for (const bool up : {false, true}) {
        std::vector<WORD> order(keys);
        if (up) std::reverse(order.begin(), order.end());
        for (WORD key : order) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = key;
            input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
            inputs.push_back(input);
        }
    }
    // SendInput returns how many events it inserted; anything short of the full list fails here.
    EXPECT_EQ(::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)), inputs.size());
}

// Shift+F10 and the Apps key open the menu of the focused tree node or list
// row, below it, once a key.
TEST_F(ViewerMenusTest, ShiftF10AndTheAppsKeyOpenTheFocusedNodesOrRowsMenuBelowIt) {
    ::ShowWindow(window, SW_SHOW);
    // SendInput goes to the foreground window, so the viewer is brought in front first, retrying
    // until it actually is.
    ASSERT_TRUE(test::pump_until([&] { ::SetForegroundWindow(window); return ::GetForegroundWindow() == window; }));
    fill_tree();  // the history root is the caret item
    show_rows({row(1), row(2), row(3)});
    viewer::set_row_state(list, -1, 0);
    viewer::set_row_state(list, 1, LVIS_SELECTED | LVIS_FOCUSED);
    host->node_info = viewer::node_menu_info::HistoryRoot{};
    host->row_info = history_text_row();

    RECT node{};
    TreeView_GetItemRect(tree, TreeView_GetSelection(tree), &node, TRUE);
    POINT below_node{node.left, node.bottom};
    ::ClientToScreen(tree, &below_node);
    RECT row_rect{};
    row_rect.left = LVIR_BOUNDS;
    ::SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row_rect));
    POINT below_row{row_rect.left + static_cast<LONG>(state->dpi.metrics.margin), row_rect.bottom};
    ::ClientToScreen(list, &below_row);

    const struct {
        const char* name;
        HWND control;
        std::initializer_list<WORD> keys;
        POINT at;
        std::string asked;
    } cases[] = {
        {"Shift+F10 in the tree", tree, {VK_SHIFT, VK_F10}, below_node, "describe_node_for_menu " + describe(NodeKey::history_root())},
        {"Apps in the tree", tree, {VK_APPS}, below_node, "describe_node_for_menu " + describe(NodeKey::history_root())},
        {"Shift+F10 in the list", list, {VK_SHIFT, VK_F10}, below_row, "describe_row_for_menu " + describe(row(2).key())},
        {"Apps in the list", list, {VK_APPS}, below_row, "describe_row_for_menu " + describe(row(2).key())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::SetFocus(c.control);
        host->calls.clear();
        std::vector<POINT> opened;
        bool ending = false;
        // Never returns true, so it runs until with_script kills the timer. It notes each menu the
        // first time it is visible and ends it, and it counts every menu that opens.
        with_script(window, [&] {
            HWND menu = open_menu_window();
            if (menu && !ending) {
                RECT r{};
                ::GetWindowRect(menu, &r);
                opened.push_back({r.left, r.top});
                ::EndMenu();
            }
            // ending remembers that a menu was seen on this tick, so a menu still closing on the
            // next tick is not counted a second time.
            ending = menu != nullptr;
            return false;
        }, [&] {
            type_keys(c.keys);
            // Long enough for a second menu, or the menu bar, to come of
            // the same key.
            test::pump_until([&] { return !opened.empty() && !ending && !state->menu_open; });
            test::pump_for(std::chrono::milliseconds(300));
        });
        // Exactly one menu for one keystroke.
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].x, c.at.x);
        EXPECT_EQ(opened[0].y, c.at.y);
        EXPECT_EQ(asked(), std::vector<std::string>{c.asked});
        EXPECT_FALSE(state->menu_open) << "no menu of the menu bar after the key";
        // The menu leaves the focus on the control it was opened from.
        EXPECT_EQ(::GetFocus(), c.control);
    }
}

TEST_F(ViewerMenusTest, AHundredMenusLeaveNoGdiObjectBehind) {
    show_rows({row(1), row(2)});
    viewer::RowMenuInfo info = history_text_row();
    // A second target whose label contains an ampersand.
    info.targets.push_back({"A & B", {3}, 1, id(9)});
    host->row_info = info;
    std::vector<DrawnMenuItem> drawn;
    ::SetWindowSubclass(window, &record_menu_drawing, 8, reinterpret_cast<DWORD_PTR>(&drawn));
    auto open_and_close = [&] {
        drawn.clear();
        list_menu(-1, [&] {
            // Waits until at least one item has been drawn, that is, until the menu has really
            // been painted.
            if (drawn.empty()) return false;
            ::EndMenu();
            return true;
        });
        pump();
    };
    open_and_close();  // the first menu makes what the system keeps for all menus
    const uint32_t before = test::gdi_object_count();
    // A count of zero would mean the measurement is not working at all, and the comparison below
    // would prove nothing.
    ASSERT_GT(before, 0u);
    for (int i = 0; i < 100; ++i) open_and_close();
    // A leak of one object a menu would add a hundred; Wine now and then
    // loads a few objects of its own that it keeps.
    EXPECT_LE(test::gdi_object_count(), before + 8);
    ::RemoveWindowSubclass(window, &record_menu_drawing, 8);
}

}  // namespace
