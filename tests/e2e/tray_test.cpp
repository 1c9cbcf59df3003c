// TAVIN.exe in the notification area: started hidden, the viewer brought
// back by a double click, hidden again by closing it, and the program ended
// through the tray menu's "終了".
#include <gtest/gtest.h>

#include <string>

#include "e2e/tavin_process.hpp"
#include "runtime/messages.hpp"
#include "support/temp_dir.hpp"
#include "utf/wide.hpp"

namespace {

using e2e::DataFolder;
using e2e::TavinProcess;

void post_key(HWND window, UINT key) {
    ::PostMessageW(window, WM_KEYDOWN, key, 1);
    ::PostMessageW(window, WM_KEYUP, key, (1u << 30) | (1u << 31) | 1);
}

void click_icon(HWND tray, UINT mouse_message) { ::PostMessageW(tray, app::WM_TRAY_NOTIFY, 1, mouse_message); }

TEST(Tray, StartsHiddenInTheTrayAndQuitsFromItsMenu) {
    DataFolder folder;
    test::write_file(folder / "config.toml", "[general]\nstart_hidden = true\n");
    TavinProcess tavin(folder.exe());
    const auto tray = tavin.wait_for_window(L"TAVIN_Tray");
    ASSERT_TRUE(tray) << tavin.standard_error();
    const auto viewer = tavin.wait_for_window(L"TAVIN_Viewer");
    ASSERT_TRUE(viewer) << tavin.standard_error();

    // A capture that has reached its blob file shows that the start is over.
    const std::wstring copied = L"トレイから終える前のコピー";
    ASSERT_TRUE(e2e::write_clipboard_text(copied));
    ASSERT_TRUE(e2e::wait_until([&] { return e2e::blobs_hold(folder, copied); }));

    if (::IsWindowVisible(*viewer)) {
        // The shell refused the icon: the viewer is the only way in.
        EXPECT_TRUE(e2e::wait_until([&] {
            return tavin.standard_error().find("トレイアイコンを通知領域に付けられませんでした") != std::string::npos;
        })) << "a shown viewer with start_hidden means a refused icon";
    } else {
        click_icon(*tray, WM_LBUTTONUP);
        click_icon(*tray, WM_LBUTTONUP);
        EXPECT_TRUE(e2e::wait_until([&] { return ::IsWindowVisible(*viewer) != FALSE; })) << "a double click";
        ASSERT_TRUE(::PostMessageW(*viewer, WM_CLOSE, 0, 0));
        EXPECT_TRUE(e2e::wait_until([&] { return !::IsWindowVisible(*viewer); })) << "closing hides";
        EXPECT_FALSE(tavin.wait_for_exit(std::chrono::milliseconds(0))) << "and the program goes on";
    }

    click_icon(*tray, WM_RBUTTONUP);
    const auto menu = tavin.wait_for_shown_window(L"#32768");
    ASSERT_TRUE(menu);
    for (int i = 0; i < 3; ++i) post_key(*menu, VK_DOWN);  // past the separator to "終了"
    post_key(*menu, VK_RETURN);
    EXPECT_EQ(tavin.wait_for_exit(), 0u) << tavin.standard_error();
    EXPECT_NE(e2e::history_file(folder).find(utf::narrow(copied)), std::string::npos) << "saved at the end";
    EXPECT_FALSE(std::filesystem::exists(folder / "panic.log"));
}

}  // namespace
