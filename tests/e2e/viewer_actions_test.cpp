// TAVIN.exe carrying out what the user asks in its viewer: a row sent back
// to the clipboard, a text tool chosen from a row's menu, a pinned template
// sent with its date and time filled in, the settings dialog's OK saved and
// switching the tray icon, and the viewer's size kept for next time.
#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/config_file.hpp"
#include "e2e/tavin_process.hpp"
#include "utf/wide.hpp"

namespace {

using e2e::DataFolder;
using e2e::TavinProcess;

// The control with the id anywhere inside the window (the settings pages are
// dialogs inside the dialog).
HWND find_control(HWND window, int id) {
    struct Search {
        int id;
        HWND found = nullptr;
    } search{id};
    ::EnumChildWindows(
        window,
        [](HWND child, LPARAM lparam) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(lparam);
            if (::GetDlgCtrlID(child) != s.id) return TRUE;
            s.found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Opens the settings from the viewer, ticks or unticks the tray icon box and
// presses OK; true once the dialog has gone.
bool switch_tray_in_settings(TavinProcess& tavin, HWND viewer) {
    constexpr WPARAM settings_command = 200;
    constexpr int show_trayicon_box = 1101;
    if (!::PostMessageW(viewer, WM_COMMAND, settings_command, 0)) return false;
    const auto dialog = tavin.wait_for_dialog(L"設定");
    if (!dialog) return false;
    // The window is found while its pages may still be in the making.
    HWND box = nullptr;
    if (!e2e::wait_until([&] { return (box = find_control(*dialog, show_trayicon_box)) != nullptr; })) return false;
    ::SendMessageW(box, BM_CLICK, 0, 0);
    ::SendMessageW(::GetDlgItem(*dialog, IDOK), BM_CLICK, 0, 0);
    return e2e::wait_until([&] { return !::IsWindow(*dialog); });
}

bool rows_are(HWND viewer, const std::vector<std::string>& titles) {
    const auto rows = e2e::list_rows(viewer);
    if (rows.size() != titles.size()) return false;
    for (size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].starts_with(titles[i] + "、")) return false;
    return true;
}

// Puts the mouse pointer back at its end: the other tests post their mouse
// messages, and the controls that track a press read where the real pointer is.
class PointerKept {
public:
    PointerKept() : known_(::GetCursorPos(&at_) != FALSE) {}
    ~PointerKept() {
        if (known_) ::SetCursorPos(at_.x, at_.y);
    }
    PointerKept(const PointerKept&) = delete;
    PointerKept& operator=(const PointerKept&) = delete;

private:
    POINT at_{};
    bool known_;
};

// A right click with the mouse at the point of the viewer's client area.
bool right_click(HWND viewer, POINT in_viewer) {
    ::ClientToScreen(viewer, &in_viewer);
    if (!::SetCursorPos(in_viewer.x, in_viewer.y)) return false;
    INPUT clicks[2]{};
    clicks[0].type = clicks[1].type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
    clicks[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
    return ::SendInput(2, clicks, sizeof(INPUT)) == 2;
}

// Enter on the selected row of the list, as the keyboard gives it.
void press_enter_on_list(HWND viewer) { e2e::press_key(::GetDlgItem(viewer, 101), VK_RETURN); }

// TAVIN.exe started from a data folder without the tray icon (so that
// closing the viewer ends it), once the test has put its files there.
class ViewerActions : public ::testing::Test {
protected:
    ViewerActions() { test::write_file(folder / "config.toml", e2e::kNoTrayConfig); }

    // Starts the program and waits for its viewer on the screen.
    void start() {
        tavin.emplace(folder.exe());
        const auto found = tavin->wait_for_window(L"TAVIN_Viewer");
        ASSERT_TRUE(found) << tavin->standard_error();
        viewer = *found;
        ASSERT_TRUE(e2e::wait_until([&] { return ::IsWindowVisible(viewer) != FALSE; }));
    }

    // Closes the viewer, which ends the program.
    void close() {
        ASSERT_TRUE(::PostMessageW(viewer, WM_CLOSE, 0, 0));
        EXPECT_EQ(tavin->wait_for_exit(), 0u) << tavin->standard_error();
    }

    DataFolder folder;
    std::optional<TavinProcess> tavin;
    HWND viewer = nullptr;
};

TEST_F(ViewerActions, EnterOnARowPutsItsEntryBackOnTheClipboard) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(e2e::write_clipboard_text(L"送り返すコピー"));
    ASSERT_TRUE(e2e::wait_until([&] { return e2e::first_row_is(viewer, "送り返すコピー"); })) << tavin->standard_error();
    ASSERT_TRUE(e2e::write_clipboard_text(L"あとのコピー"));
    ASSERT_TRUE(e2e::wait_until([&] { return e2e::first_row_is(viewer, "あとのコピー"); }));

    ASSERT_TRUE(e2e::select_list_row(viewer, 1));
    press_enter_on_list(viewer);
    EXPECT_TRUE(e2e::wait_until([] { return e2e::read_clipboard_text() == L"送り返すコピー"; }))
        << "the clipboard holds " << (e2e::read_clipboard_text() ? "other text" : "no text");

    close();
}

TEST_F(ViewerActions, AToolFromARowsMenuPutsTheConvertedTextOnTheClipboardAndSoInTheHistory) {
    test::write_file(folder / "config.toml", std::string(e2e::kNoTrayConfig) + "[history]\nsave_on_change = true\n");
    ASSERT_NO_FATAL_FAILURE(start());
    const std::wstring original = L"ＡＢＣ　１２３", converted = L"ABC 123";
    ASSERT_TRUE(e2e::write_clipboard_text(original));
    ASSERT_TRUE(e2e::wait_until([&] { return rows_are(viewer, {utf::narrow(original)}); })) << tavin->standard_error();
    ASSERT_TRUE(e2e::wait_for_file_text(folder / "history.toml", utf::narrow(original)));

    const auto row = e2e::list_row_place(viewer, 0);
    ASSERT_TRUE(row);
    const PointerKept pointer;
    ASSERT_TRUE(right_click(viewer, {(row->left + row->right) / 2, (row->top + row->bottom) / 2}));
    const auto menu = tavin->wait_for_shown_window(L"#32768");
    ASSERT_TRUE(menu) << tavin->standard_error();
    // A text row's menu ends with "テキスト変換" and "削除"; the last of the
    // eight tools is "全角英数記号を半角に変換".
    for (const UINT key : {VK_UP, VK_UP, VK_RIGHT}) e2e::press_key(*menu, key);
    for (int i = 0; i < 7; ++i) e2e::press_key(*menu, VK_DOWN);
    e2e::press_key(*menu, VK_RETURN);

    EXPECT_TRUE(e2e::wait_until([&] { return e2e::read_clipboard_text() == converted; }))
        << "the clipboard holds " << utf::narrow(e2e::read_clipboard_text().value_or(L"no text"));
    // Taken in like any other copy, beside the untouched original.
    EXPECT_TRUE(e2e::wait_until([&] { return rows_are(viewer, {utf::narrow(converted), utf::narrow(original)}); }))
        << tavin->standard_error();
    EXPECT_TRUE(e2e::wait_until([&] { return e2e::blobs_hold(folder, converted); }));
    EXPECT_TRUE(e2e::blobs_hold(folder, original));
    EXPECT_TRUE(e2e::wait_for_file_text(folder / "history.toml", utf::narrow(converted)));
    const std::string history = e2e::history_file(folder);
    const auto newest = history.find(utf::narrow(converted));
    EXPECT_TRUE(newest != std::string::npos && newest < history.find(utf::narrow(original))) << history;

    close();
}

TEST_F(ViewerActions, APinnedTemplateIsSentWithTheDateAndTimeFilledIn) {
    const std::string id = "11111111-0000-4000-8000-000000000003";
    const std::wstring stored = L"日付%d 時刻%t";
    e2e::write_pinned_text(folder, id, "定型文", stored);
    const std::string blob = test::read_file(folder / "blobs" / (id + "_0.bin"));
    test::write_file(folder / "config.toml",
                     std::string(e2e::kNoTrayConfig) +
                         "[tools.text]\nconvert_date_on_send = true\ndate_format = \"yyyy\"\ntime_format = \"'T'HH\"\n");

    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(e2e::wait_until([&] { return e2e::tree_items(viewer).size() == 2; }));
    ASSERT_TRUE(e2e::select_tree_root(viewer, 1));
    ASSERT_TRUE(e2e::wait_until([&] { return e2e::first_row_is(viewer, "定型文"); })) << tavin->standard_error();
    ASSERT_TRUE(e2e::select_list_row(viewer, 0));
    SYSTEMTIME before;
    ::GetLocalTime(&before);
    press_enter_on_list(viewer);

    std::wstring sent;
    EXPECT_TRUE(e2e::wait_until([&] {
        sent = e2e::read_clipboard_text().value_or(L"");
        return sent.starts_with(L"日付");
    })) << tavin->standard_error();
    SYSTEMTIME after;
    ::GetLocalTime(&after);
    // The year and hour of the moment of sending: the one before or after it.
    const auto expected = [](const SYSTEMTIME& t) {
        wchar_t text[32];
        ::swprintf(text, 32, L"日付%04u 時刻T%02u", t.wYear, t.wHour);
        return std::wstring(text);
    };
    EXPECT_TRUE(sent == expected(before) || sent == expected(after)) << utf::narrow(sent);
    EXPECT_EQ(test::read_file(folder / "blobs" / (id + "_0.bin")), blob) << "the stored item is unchanged";

    close();
}

TEST_F(ViewerActions, TheSettingsDialogOpensFromTheMenuAndItsOkIsSaved) {
    ASSERT_NO_FATAL_FAILURE(start());
    constexpr WPARAM settings_command = 200;
    ASSERT_TRUE(::PostMessageW(viewer, WM_COMMAND, settings_command, 0));
    const auto dialog = tavin->wait_for_dialog(L"設定");
    ASSERT_TRUE(dialog) << tavin->standard_error();
    EXPECT_TRUE(e2e::wait_until([&] { return ::IsWindowVisible(*dialog) != FALSE; }));
    EXPECT_EQ(test::read_file(folder / "config.toml"), e2e::kNoTrayConfig) << "nothing written before OK";

    ::SendMessageW(::GetDlgItem(*dialog, IDOK), BM_CLICK, 0, 0);
    EXPECT_TRUE(e2e::wait_until([&] { return !::IsWindow(*dialog); }));
    const auto saved = config::read_config_file(folder / "config.toml");
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->general.show_trayicon);
    EXPECT_NE(test::read_file(folder / "config.toml"), e2e::kNoTrayConfig) << "written in full";

    close();
}

TEST_F(ViewerActions, TheSettingsTurnTheTrayIconOnAndOffWhileRunning) {
    ASSERT_NO_FATAL_FAILURE(start());

    ASSERT_TRUE(switch_tray_in_settings(*tavin, viewer));
    const auto tray = tavin->wait_for_window(L"TAVIN_Tray");
    ASSERT_TRUE(tray) << tavin->standard_error();
    EXPECT_TRUE(config::read_config_file(folder / "config.toml")->general.show_trayicon);

    ASSERT_TRUE(switch_tray_in_settings(*tavin, viewer));
    EXPECT_TRUE(e2e::wait_until([&] { return !::IsWindow(*tray); })) << "the tray thread is stopped";
    EXPECT_FALSE(config::read_config_file(folder / "config.toml")->general.show_trayicon);

    // Without the icon, closing the viewer ends the program.
    close();
}

TEST_F(ViewerActions, TheViewersSizeAndPlaceAreKeptInConfigToml) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(::SetWindowPos(viewer, nullptr, 40, 30, 640, 480, SWP_NOZORDER | SWP_NOACTIVATE));
    RECT client{};
    RECT window{};
    ASSERT_TRUE(e2e::wait_until([&] {
        ::GetClientRect(viewer, &client);
        ::GetWindowRect(viewer, &window);
        return window.right - window.left == 640;
    }));

    close();
    const auto saved = config::read_config_file(folder / "config.toml");
    ASSERT_TRUE(saved) << tavin->standard_error();
    EXPECT_EQ(saved->general.viewer_width, static_cast<uint32_t>(client.right));  // the display has 96 DPI
    EXPECT_EQ(saved->general.viewer_height, static_cast<uint32_t>(client.bottom));
    ASSERT_TRUE(saved->general.viewer_position);
    EXPECT_EQ(saved->general.viewer_position->x, window.left);
    EXPECT_EQ(saved->general.viewer_position->y, window.top);
}

}  // namespace
