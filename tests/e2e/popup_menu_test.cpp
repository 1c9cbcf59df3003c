// The main road: a copy in the history, notepad in front, the hot key (or
// Ctrl pressed twice) opens the pop-up menu, a key chooses an entry, and its
// text is typed into notepad.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/desktop_programs.hpp"
#include "e2e/tavin_process.hpp"
#include "hotkey/typed_keys.hpp"
#include "support/temp_dir.hpp"
#include "utf/wide.hpp"

namespace {

using e2e::DataFolder;
using e2e::TavinProcess;

std::optional<HWND> shown_menu(const TavinProcess& tavin) {
    const auto menu = e2e::wait_for_top_level(tavin.id(), L"#32768", std::chrono::milliseconds(0));
    if (menu && ::IsWindowVisible(*menu)) return menu;
    return std::nullopt;
}

bool menu_on_screen(const TavinProcess& tavin, std::chrono::milliseconds deadline) {
    return e2e::wait_until([&] { return shown_menu(tavin).has_value(); }, deadline);
}

// The menu shows and its thread waits for the person's choice: by then the
// menu's window is on the X display, with the keyboard where the program put
// it, as a person who reads the menu before typing finds it.
bool menu_ready(const TavinProcess& tavin) {
    using namespace std::chrono_literals;
    if (!menu_on_screen(tavin, 15s)) return false;
    const auto menu = shown_menu(tavin);
    DWORD_PTR ignored = 0;
    return menu && ::SendMessageTimeoutW(*menu, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &ignored) != 0;
}

// Notepad in front with its caret (Wine moves the X focus to it along with
// the caret; keys typed before would go elsewhere), then the keys that open
// the menu, pressed once.
bool menu_opened_by(const TavinProcess& tavin, const e2e::Notepad& notepad, const std::function<bool()>& press) {
    return notepad.ready_for_keys() && press() && menu_ready(tavin);
}

// The windows of the process that a taskbar lists, as Wine's lists them:
// visible and without an owner (it does not look at the window's style).
std::vector<HWND> taskbar_windows(const TavinProcess& tavin) {
    struct Search {
        DWORD process;
        std::vector<HWND> found;
    } search{tavin.id(), {}};
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            DWORD process = 0;
            ::GetWindowThreadProcessId(window, &process);
            if (process == s.process && ::IsWindowVisible(window) && !::GetWindow(window, GW_OWNER))
                s.found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// TAVIN over a data folder of its own, with two copies in its history.
struct PopupMenu : testing::Test {
    void start(const char* settings, const std::wstring& first, const std::wstring& second) {
        test::write_file(folder / "config.toml", settings);
        running.emplace(folder.exe());
        // Shown once start-up is done: the clipboard watched, the hot keys registered.
        const HWND shown = e2e::wait_for_visible_viewer(*running);
        ASSERT_TRUE(shown) << running->standard_error();
        viewer = shown;
        for (const auto& text : {first, second}) {
            ASSERT_TRUE(e2e::write_clipboard_text(text));
            ASSERT_TRUE(e2e::wait_until([&] { return e2e::blobs_hold(folder, text); })) << running->standard_error();
        }
    }
    // Closing the viewer ends the program (no tray icon), normally.
    void quit() {
        ASSERT_TRUE(::PostMessageW(*viewer, WM_CLOSE, 0, 0));
        EXPECT_EQ(running->wait_for_exit(), 0u) << running->standard_error();
    }
    DataFolder folder;
    std::optional<TavinProcess> running;
    std::optional<HWND> viewer;
};

// Run first, the moment the desktop is called ready: a copy made then stays
// on the clipboard (Wine's clipboard manager, which empties it as it starts,
// runs on the desktop by then), longer than Wine waits before it closes a
// desktop left without programs.
TEST(PopupMenuDesktop, KeepsACopyMadeTheMomentItIsReady) {
    const std::wstring copied = L"準備ができたときの copy";
    ASSERT_TRUE(e2e::write_clipboard_text(copied));
    ::Sleep(2500);
    EXPECT_EQ(e2e::read_clipboard_text(), copied);
}

TEST_F(PopupMenu, TheHotKeyOrADoublePressOfCtrlPastesTheChosenEntryIntoNotepad) {
    const std::wstring older = L"先に写した text", newest = L"最後に写した text";
    // A hot key without Alt or Win, which leave no lone modifier behind.
    ASSERT_NO_FATAL_FAILURE(
        start("[general]\nshow_trayicon = false\n"  // closing the viewer then ends the program
              "[hotkey]\ndouble_press_ctrl = \"menu\"\n"
              "[hotkey.popup_menu]\nenabled = true\nmodifiers = [\"ctrl\", \"shift\"]\nkey = \"V\"\n",
              older, newest));
    TavinProcess& tavin = *running;

    e2e::Notepad notepad;
    ASSERT_TRUE(menu_opened_by(tavin, notepad, [] { return e2e::press_keys("ctrl+shift+v"); })) << tavin.standard_error();
    // The highlighted entry's tooltip shows beside the menu; neither adds a
    // button to the taskbar, which lists the viewer alone.
    EXPECT_TRUE(tavin.wait_for_shown_window(L"TAVIN_MenuTooltip", std::chrono::seconds(5)));
    EXPECT_EQ(taskbar_windows(tavin), std::vector<HWND>{*viewer});
    ASSERT_TRUE(e2e::press_keys("Return"));  // the newest entry is highlighted
    EXPECT_TRUE(e2e::wait_until([&] { return notepad.text() == newest; })) << tavin.standard_error();

    notepad.clear();
    ASSERT_TRUE(menu_opened_by(tavin, notepad, [] { return e2e::press_keys("ctrl ctrl"); })) << tavin.standard_error();
    ASSERT_TRUE(e2e::press_keys("2"));
    EXPECT_TRUE(e2e::wait_until([&] { return notepad.text() == older; })) << tavin.standard_error();

    quit();
}

// Whether the open menu's top-left corner is where the caret of notepad's
// empty text box is (its top-left), not at the mouse, which the test keeps at
// the text box's other end.
bool menu_at_caret(const TavinProcess& tavin, const e2e::Notepad& notepad) {
    const auto menu = e2e::wait_for_top_level(tavin.id(), L"#32768", std::chrono::milliseconds(0));
    RECT shown{}, text{};
    if (!menu || !::GetWindowRect(*menu, &shown) || !::GetWindowRect(notepad.edit(), &text)) return false;
    const RECT caret_corner{text.left, text.top, text.left + 50, text.top + 50};
    return ::PtInRect(&caret_corner, POINT{shown.left, shown.top});
}

// Notepad's text box, away from its caret.
POINT far_corner(const e2e::Notepad& notepad) {
    RECT text{};
    ::GetWindowRect(notepad.edit(), &text);
    return {text.right - 50, text.bottom - 50};
}

bool menu_gone(const TavinProcess& tavin) {
    return e2e::wait_until([&] { return !shown_menu(tavin); });
}

bool alt_c() { return e2e::press_hot_key("alt", "c"); }

// The default hot key, Alt+C, over notepad, as a new user tries it: the lone
// Alt that the hot key leaves behind must not put notepad into its menu bar,
// and a menu left by a click elsewhere must not keep the hot key from working.
TEST_F(PopupMenu, TheDefaultAltCChoosesByEnterDigitOrMouseAndComesBackAfterEscOrAClickElsewhere) {
    // Cells copied from a spreadsheet, parted by a tab.
    const std::wstring older = L"先に写した\ttext", newest = L"最後に写した text", pinned = L"ピン留めの文";
    e2e::write_pinned_text(folder, "11111111-0000-4000-8000-000000000004", "定型文", pinned);
    // The pinned submenu first, so that the last item is the older copy.
    ASSERT_NO_FATAL_FAILURE(start("[general]\nshow_trayicon = false\n[hotkey]\nmenu_pinned_first = true\n", older, newest));
    TavinProcess& tavin = *running;

    e2e::Notepad notepad;
    ASSERT_TRUE(e2e::move_mouse(far_corner(notepad)));
    // The choices are typed as X keys, the pointer away from the menu.
    ASSERT_TRUE(menu_opened_by(tavin, notepad, alt_c)) << tavin.standard_error();
    EXPECT_TRUE(menu_at_caret(tavin, notepad));
    e2e::screenshot("1-alt-c");
    ASSERT_TRUE(e2e::press_keys("Return"));  // the newest entry is highlighted
    EXPECT_TRUE(e2e::wait_until([&] { return notepad.text() == newest; })) << tavin.standard_error();
    e2e::screenshot("2-enter");

    notepad.clear();
    ASSERT_TRUE(menu_opened_by(tavin, notepad, alt_c)) << tavin.standard_error();
    ASSERT_TRUE(e2e::press_keys("2"));
    EXPECT_TRUE(e2e::wait_until([&] { return notepad.text() == older; })) << tavin.standard_error();
    e2e::screenshot("3-digit");

    notepad.clear();
    ASSERT_TRUE(menu_opened_by(tavin, notepad, alt_c)) << tavin.standard_error();
    ASSERT_TRUE(e2e::press_keys("Down Return"));
    EXPECT_TRUE(e2e::wait_until([&] { return notepad.text() == older; })) << tavin.standard_error();

    // The mnemonic of the pinned submenu opens it, a digit there chooses.
    notepad.clear();
    ASSERT_TRUE(menu_opened_by(tavin, notepad, alt_c)) << tavin.standard_error();
    ASSERT_TRUE(e2e::press_keys("p"));
    e2e::screenshot("4-pinned-submenu");
    ASSERT_TRUE(e2e::press_keys("1"));
    EXPECT_TRUE(e2e::wait_until([&] { return notepad.text() == pinned; })) << tavin.standard_error();

    notepad.clear();
    ASSERT_TRUE(menu_opened_by(tavin, notepad, alt_c)) << tavin.standard_error();
    ASSERT_TRUE(e2e::press_keys("Escape"));
    EXPECT_TRUE(menu_gone(tavin));
    e2e::screenshot("5-escape");
    ASSERT_TRUE(menu_opened_by(tavin, notepad, alt_c)) << tavin.standard_error();
    EXPECT_TRUE(menu_at_caret(tavin, notepad));  // notepad got its caret back with the keyboard
    e2e::screenshot("6-alt-c-after-escape");
    ASSERT_TRUE(e2e::press_keys("1"));
    EXPECT_TRUE(e2e::wait_until([&] { return notepad.text() == newest; })) << tavin.standard_error();

    notepad.clear();
    ASSERT_TRUE(menu_opened_by(tavin, notepad, alt_c)) << tavin.standard_error();
    ASSERT_TRUE(e2e::click_at(far_corner(notepad)));  // notepad's text, away from the menu
    e2e::screenshot("7-click-elsewhere");
    EXPECT_TRUE(menu_gone(tavin));
    ASSERT_TRUE(menu_opened_by(tavin, notepad, alt_c)) << tavin.standard_error();
    e2e::screenshot("8-alt-c-after-click");
    ASSERT_TRUE(e2e::press_keys("Return"));
    EXPECT_TRUE(e2e::wait_until([&] { return notepad.text() == newest; })) << tavin.standard_error();
    e2e::screenshot("9-enter-after-click");

    // Chosen by the mouse: the last item, the older copy. The pointer goes
    // onto the item first, as a hand moves it, then clicks.
    notepad.clear();
    ASSERT_TRUE(menu_opened_by(tavin, notepad, alt_c)) << tavin.standard_error();
    const auto menu = e2e::wait_for_top_level(tavin.id(), L"#32768", std::chrono::milliseconds(0));
    RECT shown{};
    ASSERT_TRUE(menu && ::GetWindowRect(*menu, &shown));
    const POINT last_item{shown.left + 40, shown.bottom - 12};
    ASSERT_TRUE(e2e::move_mouse(last_item));
    ASSERT_TRUE(e2e::click_at(last_item));
    EXPECT_TRUE(e2e::wait_until([&] { return notepad.text() == older; }))
        << "notepad holds \"" << utf::narrow(notepad.text()) << "\"; " << tavin.standard_error();
    e2e::screenshot("10-mouse");

    quit();
}

// A quick hand lets Alt go a moment after C, before the program has answered
// the hot key: the lone Alt must not reach notepad, whose menu bar would then
// take the next keys (the typed letter below, or a click meant for the menu).
TEST_F(PopupMenu, AQuickAltCNeverLeavesNotepadInItsMenuBar) {
    ASSERT_NO_FATAL_FAILURE(start(e2e::kNoTrayConfig, L"先に写した text", L"最後に写した text"));
    TavinProcess& tavin = *running;
    e2e::Notepad notepad;
    std::wstring typed;
    for (int round = 1; round <= 10; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(menu_opened_by(tavin, notepad, [] {
            return e2e::press_hot_key("alt", "c", std::chrono::milliseconds(20));
        })) << tavin.standard_error();
        ASSERT_TRUE(e2e::press_keys("Escape"));
        ASSERT_TRUE(menu_gone(tavin));
        ASSERT_TRUE(notepad.ready_for_keys());
        typed += L"x";
        ASSERT_TRUE(e2e::press_keys("x"));
        const bool got = e2e::wait_until([&] { return notepad.text() == typed; }, std::chrono::seconds(3));
        if (!got) e2e::screenshot("quick-fail");
        ASSERT_TRUE(got) << tavin.standard_error()
            << "notepad holds \"" << utf::narrow(notepad.text()) << "\"";
    }
    quit();
}

// Held, the hot key repeats; the menu opens once and stays, and the key let
// go still chooses in it.
TEST_F(PopupMenu, AltCHeldForASecondOpensOneMenu) {
    const std::wstring older = L"先に写した text", newest = L"最後に写した text";
    ASSERT_NO_FATAL_FAILURE(start(e2e::kNoTrayConfig, older, newest));
    TavinProcess& tavin = *running;
    e2e::Notepad notepad;
    std::optional<e2e::KeysUnderway> held;
    ASSERT_TRUE(menu_opened_by(tavin, notepad, [&] {
        held.emplace(e2e::hold_hot_key("alt", "c", std::chrono::seconds(1)));
        return true;
    })) << tavin.standard_error();
    // Every menu that was shown, and whether one was gone for a moment, until
    // the keys have been let go.
    std::vector<HWND> menus;
    bool gone_between = false;
    e2e::wait_until(
        [&] {
            if (const auto menu = shown_menu(tavin)) {
                if (std::find(menus.begin(), menus.end(), *menu) == menus.end()) menus.push_back(*menu);
            } else {
                gone_between = true;
            }
            return false;
        },
        std::chrono::milliseconds(2000));
    EXPECT_EQ(menus.size(), 1u);
    EXPECT_FALSE(gone_between);
    ASSERT_TRUE(held->wait());
    ASSERT_TRUE(e2e::press_keys("Down Return"));
    EXPECT_TRUE(e2e::wait_until([&] { return notepad.text() == older; })) << tavin.standard_error();
    quit();
}

// The menu opened over one notepad, the user switches to another and presses
// Alt+C there: the choice goes where the hot key was pressed. (A click
// outside a menu only ends the menu: the second click brings the other
// notepad forward.)
TEST_F(PopupMenu, AltCInASecondNotepadPastesThere) {
    const std::wstring older = L"先に写した text", newest = L"最後に写した text";
    ASSERT_NO_FATAL_FAILURE(start(e2e::kNoTrayConfig, older, newest));
    TavinProcess& tavin = *running;
    // The first is started last, so that it is in front as the user left it:
    // Wine gives the X focus to a window brought forward by another program
    // only when its own last input is newer than the window in front.
    e2e::Notepad second;
    e2e::Notepad first;
    first.place({20, 40, 520, 440});
    second.place({560, 40, 1060, 440});
    ASSERT_TRUE(menu_opened_by(tavin, first, alt_c)) << tavin.standard_error();
    ASSERT_TRUE(e2e::click_at(far_corner(second)));
    ASSERT_TRUE(menu_gone(tavin));
    // The menu took the click, so the first notepad gets the keyboard back,
    // as the user sees before clicking again.
    ASSERT_TRUE(e2e::wait_until([&] { return ::GetForegroundWindow() == first.window() && first.has_caret(); }));
    // The hand moves over the other notepad before it clicks again: Wine
    // gives the X focus (where typed keys go) to a window only with a time
    // of input newer than the window in front had, and a click alone, taken
    // before its time is, does not bring one.
    RECT other{};
    ASSERT_TRUE(::GetWindowRect(second.edit(), &other));
    ASSERT_TRUE(e2e::move_mouse({(other.left + other.right) / 2, (other.top + other.bottom) / 2}));
    ASSERT_TRUE(e2e::click_at(far_corner(second)));
    ASSERT_TRUE(e2e::wait_until([&] { return ::GetForegroundWindow() == second.window() && second.has_caret(); }))
        << "in front: " << ::GetForegroundWindow() << " first " << first.window() << " second " << second.window();
    ASSERT_TRUE(menu_opened_by(tavin, second, alt_c)) << tavin.standard_error();
    ASSERT_TRUE(e2e::press_keys("Return"));
    EXPECT_TRUE(e2e::wait_until([&] { return second.text() == newest; })) << tavin.standard_error();
    EXPECT_EQ(first.text(), L"");
    quit();
}

// A hot key with Win, still held when the entry is chosen: the paste waits
// until Win is let go (typed under it, Ctrl+V would be Win+Ctrl+V, which
// pastes nothing).
TEST_F(PopupMenu, AWinHotKeyPastesOnceWinIsLetGo) {
    const std::wstring older = L"先に写した text", newest = L"最後に写した text";
    ASSERT_NO_FATAL_FAILURE(
        start("[general]\nshow_trayicon = false\n[hotkey.popup_menu]\nenabled = true\nmodifiers = [\"win\"]\nkey = \"C\"\n",
              older, newest));
    TavinProcess& tavin = *running;
    e2e::Notepad notepad;
    // Two programs of xdotool: C only once Win is down.
    ASSERT_TRUE(notepad.ready_for_keys() && e2e::hold_keys("super"));
    ASSERT_TRUE(e2e::wait_until([] { return ::GetAsyncKeyState(VK_LWIN) < 0; }));
    ASSERT_TRUE(menu_opened_by(tavin, notepad, [] { return e2e::press_keys("c"); })) << tavin.standard_error();
    ASSERT_TRUE(e2e::press_keys("Return"));
    EXPECT_FALSE(e2e::wait_until([&] { return !notepad.text().empty(); }, std::chrono::milliseconds(700)));
    ASSERT_TRUE(e2e::release_keys("super"));
    EXPECT_TRUE(e2e::wait_until([&] { return notepad.text() == newest; })) << tavin.standard_error();

    quit();
}

// The hot key still answers after a key release that never reached the hook.
TEST_F(PopupMenu, AltCOpensTheMenuAfterAKeyReleaseTheHookMissed) {
    const std::wstring older = L"先に写した text", newest = L"最後に写した text";
    ASSERT_NO_FATAL_FAILURE(start(e2e::kNoTrayConfig, older, newest));
    TavinProcess& tavin = *running;
    e2e::Notepad notepad;
    ASSERT_TRUE(menu_opened_by(tavin, notepad, alt_c)) << tavin.standard_error();
    ASSERT_TRUE(e2e::press_keys("Escape"));
    ASSERT_TRUE(menu_gone(tavin));
    ASSERT_TRUE(notepad.ready_for_keys());
    // Ctrl let go as on the secure desktop of Ctrl+Alt+Del, where no hook
    // sees it.
    test::press({VK_CONTROL});
    test::release_unseen({VK_CONTROL});
    ASSERT_TRUE(menu_opened_by(tavin, notepad, alt_c)) << tavin.standard_error();
    e2e::screenshot("alt-c-after-a-missed-release");
    ASSERT_TRUE(e2e::press_keys("Return"));
    EXPECT_TRUE(e2e::wait_until([&] { return notepad.text() == newest; })) << tavin.standard_error();
    quit();
}

}  // namespace
