// The main road: a copy in the history, notepad in front, the hot key (or
// Ctrl pressed twice) opens the pop-up menu, a key chooses an entry, and its
// text is typed into notepad.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "e2e/desktop_programs.hpp"
#include "e2e/tavin_process.hpp"
#include "support/temp_dir.hpp"
#include "utf/wide.hpp"

namespace {

using e2e::DataFolder;
using e2e::TavinProcess;

bool menu_on_screen(const TavinProcess& tavin, std::chrono::milliseconds deadline) {
    return e2e::wait_until(
        [&] {
            const auto menu = e2e::wait_for_top_level(tavin.id(), L"#32768", std::chrono::milliseconds(0));
            return menu && ::IsWindowVisible(*menu);
        },
        deadline);
}

// Wine moves the X focus to notepad a little after Windows has made it the
// foreground window, and the X server gives keys to the window with the X
// focus: keys sent in between are lost. Wine also hands X keys to the window
// with the X focus but Windows input (the masking key) to the foreground
// window; when the hot-key thread answers late, the two part and notepad now
// and then takes the Alt release alone and sits in its menu bar, where the
// next Alt+C only ends that. The keys are pressed again, as a person would,
// while no menu shows.
bool menu_opened_by(const TavinProcess& tavin, const e2e::Notepad& notepad, const std::function<bool()>& press) {
    using namespace std::chrono_literals;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!notepad.bring_to_front() || !press()) return false;
        if (menu_on_screen(tavin, 15s)) return true;
    }
    return false;
}

// TAVIN over a data folder of its own, with two copies in its history.
struct PopupMenu : testing::Test {
    void start(const char* settings, const std::wstring& first, const std::wstring& second) {
        test::write_file(folder / "config.toml", settings);
        running.emplace(folder.exe());
        viewer = running->wait_for_window(L"TAVIN_Viewer");
        ASSERT_TRUE(viewer) << running->standard_error();
        ASSERT_TRUE(running->wait_for_window(L"TAVIN_Hotkey")) << running->standard_error();
        for (const auto& text : {first, second}) {
            ASSERT_TRUE(e2e::write_clipboard_text(text));
            ASSERT_TRUE(e2e::wait_until([&] { return e2e::blobs_hold(folder, text); })) << running->standard_error();
        }
    }
    DataFolder folder;
    std::optional<TavinProcess> running;
    std::optional<HWND> viewer;
};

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
    // The choice is typed as Windows input: the X server gives X keys to the
    // window with the X focus (notepad's), and Wine hands them to notepad's
    // thread, never to a menu owned by a hidden window of another program.
    ASSERT_TRUE(e2e::type_keys({VK_RETURN}));  // the newest entry is highlighted
    EXPECT_TRUE(e2e::wait_until([&] { return notepad.text() == newest; })) << tavin.standard_error();

    notepad.clear();
    ASSERT_TRUE(menu_opened_by(tavin, notepad, [] { return e2e::press_keys("ctrl ctrl"); })) << tavin.standard_error();
    ASSERT_TRUE(e2e::type_keys({'2'}));
    EXPECT_TRUE(e2e::wait_until([&] { return notepad.text() == older; })) << tavin.standard_error();

    ASSERT_TRUE(::PostMessageW(*viewer, WM_CLOSE, 0, 0));
    EXPECT_EQ(tavin.wait_for_exit(), 0u) << tavin.standard_error();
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
    return e2e::wait_until([&] {
        const auto menu = e2e::wait_for_top_level(tavin.id(), L"#32768", std::chrono::milliseconds(0));
        return !menu || !::IsWindowVisible(*menu);
    });
}

bool alt_c() { return e2e::press_hot_key("alt", "c"); }

// The default hot key, Alt+C, over notepad, as a new user tries it: the lone
// Alt that the hot key leaves behind must not put notepad into its menu bar,
// and a menu left by a click elsewhere must not keep the hot key from working.
TEST_F(PopupMenu, TheDefaultAltCChoosesByEnterDigitOrMouseAndComesBackAfterEscOrAClickElsewhere) {
    // Cells copied from a spreadsheet, parted by a tab.
    const std::wstring older = L"先に写した\ttext", newest = L"最後に写した text";
    ASSERT_NO_FATAL_FAILURE(start(e2e::kNoTrayConfig, older, newest));
    TavinProcess& tavin = *running;

    e2e::Notepad notepad;
    ASSERT_TRUE(e2e::move_mouse(far_corner(notepad)));
    // A person starts typing once the text box shows its caret.
    ASSERT_TRUE(notepad.bring_to_front() && e2e::wait_until([&] { return notepad.has_caret(); }));
    ASSERT_TRUE(menu_opened_by(tavin, notepad, alt_c)) << tavin.standard_error();
    EXPECT_TRUE(menu_at_caret(tavin, notepad));
    e2e::screenshot("1-alt-c");
    // The choices are typed as Windows input, which Windows gives to the
    // thread in front (the menu's); X keys would go to notepad, the window
    // with the X focus (see above).
    ASSERT_TRUE(e2e::type_keys({VK_RETURN}));  // the newest entry is highlighted
    EXPECT_TRUE(e2e::wait_until([&] { return notepad.text() == newest; })) << tavin.standard_error();
    e2e::screenshot("2-enter");

    notepad.clear();
    ASSERT_TRUE(menu_opened_by(tavin, notepad, alt_c)) << tavin.standard_error();
    ASSERT_TRUE(e2e::type_keys({'2'}));
    EXPECT_TRUE(e2e::wait_until([&] { return notepad.text() == older; })) << tavin.standard_error();
    e2e::screenshot("3-digit");

    notepad.clear();
    ASSERT_TRUE(menu_opened_by(tavin, notepad, alt_c)) << tavin.standard_error();
    ASSERT_TRUE(e2e::type_keys({VK_ESCAPE}));
    EXPECT_TRUE(menu_gone(tavin));
    e2e::screenshot("4-escape");
    ASSERT_TRUE(menu_opened_by(tavin, notepad, alt_c)) << tavin.standard_error();
    EXPECT_TRUE(menu_at_caret(tavin, notepad));  // notepad got its caret back with the keyboard
    e2e::screenshot("5-alt-c-after-escape");
    ASSERT_TRUE(e2e::type_keys({'1'}));
    EXPECT_TRUE(e2e::wait_until([&] { return notepad.text() == newest; })) << tavin.standard_error();

    notepad.clear();
    ASSERT_TRUE(menu_opened_by(tavin, notepad, alt_c)) << tavin.standard_error();
    ASSERT_TRUE(e2e::click_at(far_corner(notepad)));  // notepad's text, away from the menu
    e2e::screenshot("6-click-elsewhere");
    EXPECT_TRUE(menu_gone(tavin));
    ASSERT_TRUE(menu_opened_by(tavin, notepad, alt_c)) << tavin.standard_error();
    e2e::screenshot("7-alt-c-after-click");
    ASSERT_TRUE(e2e::type_keys({VK_RETURN}));
    EXPECT_TRUE(e2e::wait_until([&] { return notepad.text() == newest; })) << tavin.standard_error();
    e2e::screenshot("8-enter-after-click");

    // Chosen by the mouse: the last item, the older copy. The pointer goes
    // onto the item first, as a hand moves it; a click that a busy machine
    // loses while the menu takes the pointer is made again while the menu
    // still shows, as a person would.
    notepad.clear();
    ASSERT_TRUE(menu_opened_by(tavin, notepad, alt_c)) << tavin.standard_error();
    const auto menu = e2e::wait_for_top_level(tavin.id(), L"#32768", std::chrono::milliseconds(0));
    RECT shown{};
    ASSERT_TRUE(menu && ::GetWindowRect(*menu, &shown));
    const POINT last_item{shown.left + 40, shown.bottom - 12};
    ASSERT_TRUE(e2e::move_mouse(last_item));
    bool chosen = false;
    for (int click = 0; click < 3 && !chosen; ++click) {
        if (click > 0 && !menu_on_screen(tavin, std::chrono::milliseconds(0))) break;
        ASSERT_TRUE(e2e::click_at(last_item));
        chosen = e2e::wait_until([&] { return notepad.text() == older; }, std::chrono::seconds(5));
    }
    EXPECT_TRUE(chosen) << "notepad holds \"" << utf::narrow(notepad.text()) << "\"; " << tavin.standard_error();
    e2e::screenshot("9-mouse");

    ASSERT_TRUE(::PostMessageW(*viewer, WM_CLOSE, 0, 0));
    EXPECT_EQ(tavin.wait_for_exit(), 0u) << tavin.standard_error();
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
    ASSERT_TRUE(notepad.bring_to_front() && e2e::hold_keys("super"));
    ASSERT_TRUE(menu_opened_by(tavin, notepad, [] { return e2e::press_keys("c"); })) << tavin.standard_error();
    ASSERT_TRUE(e2e::type_keys({VK_RETURN}));
    EXPECT_FALSE(e2e::wait_until([&] { return !notepad.text().empty(); }, std::chrono::milliseconds(700)));
    ASSERT_TRUE(e2e::release_keys("super"));
    EXPECT_TRUE(e2e::wait_until([&] { return notepad.text() == newest; })) << tavin.standard_error();

    ASSERT_TRUE(::PostMessageW(*viewer, WM_CLOSE, 0, 0));
    EXPECT_EQ(tavin.wait_for_exit(), 0u) << tavin.standard_error();
}

}  // namespace
