// The main road: a copy in the history, notepad in front, the hot key (or
// Ctrl pressed twice) opens the pop-up menu, a key chooses an entry, and its
// text is typed into notepad.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>

#include "e2e/desktop_programs.hpp"
#include "e2e/tavin_process.hpp"
#include "support/temp_dir.hpp"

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
// focus: keys sent in between are lost. They are pressed again, as a person
// would, while no menu shows.
bool menu_opened_by(const TavinProcess& tavin, const e2e::Notepad& notepad, std::string_view keys) {
    using namespace std::chrono_literals;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!notepad.bring_to_front() || !e2e::press_keys(keys)) return false;
        if (menu_on_screen(tavin, 15s)) return true;
    }
    return false;
}

TEST(PopupMenu, TheHotKeyOrADoublePressOfCtrlPastesTheChosenEntryIntoNotepad) {
    DataFolder folder;
    // Not the default Alt+C: under Wine the lone Alt release that the hot key
    // leaves behind puts notepad into its menu bar.
    test::write_file(folder / "config.toml",
                     "[general]\nshow_trayicon = false\n"  // closing the viewer then ends the program
                     "[hotkey]\ndouble_press_ctrl = \"menu\"\n"
                     "[hotkey.popup_menu]\nenabled = true\nmodifiers = [\"ctrl\", \"shift\"]\nkey = \"V\"\n");
    TavinProcess tavin(folder.exe());
    const auto viewer = tavin.wait_for_window(L"TAVIN_Viewer");
    ASSERT_TRUE(viewer) << tavin.standard_error();
    ASSERT_TRUE(tavin.wait_for_window(L"TAVIN_Hotkey")) << tavin.standard_error();

    const std::wstring older = L"先に写した text", newest = L"最後に写した text";
    for (const auto& text : {older, newest}) {
        ASSERT_TRUE(e2e::write_clipboard_text(text));
        ASSERT_TRUE(e2e::wait_until([&] { return e2e::blobs_hold(folder, text); })) << tavin.standard_error();
    }

    e2e::Notepad notepad;
    ASSERT_TRUE(menu_opened_by(tavin, notepad, "ctrl+shift+v")) << tavin.standard_error();
    // The choice is typed as Windows input: the X server gives X keys to the
    // window with the X focus (notepad's), and Wine hands them to notepad's
    // thread, never to a menu owned by a hidden window of another program.
    ASSERT_TRUE(e2e::type_keys({VK_RETURN}));  // the newest entry is highlighted
    EXPECT_TRUE(e2e::wait_until([&] { return notepad.text() == newest; })) << tavin.standard_error();

    notepad.clear();
    ASSERT_TRUE(menu_opened_by(tavin, notepad, "ctrl ctrl")) << tavin.standard_error();
    ASSERT_TRUE(e2e::type_keys({'2'}));
    EXPECT_TRUE(e2e::wait_until([&] { return notepad.text() == older; })) << tavin.standard_error();

    ASSERT_TRUE(::PostMessageW(*viewer, WM_CLOSE, 0, 0));
    EXPECT_EQ(tavin.wait_for_exit(), 0u) << tavin.standard_error();
}

}  // namespace
