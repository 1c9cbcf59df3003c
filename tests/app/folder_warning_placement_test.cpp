// The folder warning, expanded, beside a viewer in the screen's corner: the
// task dialog wrapper keeps it within the work area.
#include <gtest/gtest.h>

#include <windows.h>

#include "folder_security/warning_task_dialog.hpp"
#include "viewer/task_dialog.hpp"

namespace {

// The work area as read when the test starts; the timer callback measures the dialog's window
// rectangle against it.
RECT g_work{};
bool g_inside = false;
// g_inside only means something once g_seen says the callback found the dialog at all.
bool g_seen = false;

// Runs from the modal dialog's message loop on each 100 ms tick. Until a window with the warning's
// title exists it returns and waits for the next tick. Then it kills its timer so that it acts
// once, checks all four edges, and clicks button 1001, which the test expects to end with
// KeepUsing.
void CALLBACK look_and_close(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = ::FindWindowW(nullptr, L"保存先のフォルダの権限");
    if (!dialog) return;
    ::KillTimer(nullptr, timer);
    RECT r{};
    ::GetWindowRect(dialog, &r);
    g_seen = true;
    g_inside = r.left >= g_work.left && r.top >= g_work.top && r.right <= g_work.right && r.bottom <= g_work.bottom;
    ::SendMessageW(dialog, TDM_CLICK_BUTTON, 1001, 0);
}

TEST(FolderWarningPlacement, ExpandedBesideAViewerInTheCornerItStaysOnTheScreen) {
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWORKAREA, 0, &g_work, 0));
    // A 60 by 60 owner flush with the work area's bottom-right corner.
    HWND owner = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, g_work.right - 60, g_work.bottom - 60, 60,
                                   60, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(owner);
    folder_security::FolderCheckReport report;
    report.path = R"(D:\Tools\TAVIN)";
    report.findings.push_back({R"(D:\Tools\TAVIN\history.toml)", {"S-1-1-0"}, false, folder_security::AccessKind::Read});
    ::SetTimer(nullptr, 0, 100, look_and_close);
    // The expanded flag is added before the wrapper sees the config, so the tallest form of the
    // dialog is the one placed.
    const auto choice = folder_security::show_folder_warning(owner, false, report, [&](TASKDIALOGCONFIG& config) {
        config.dwFlags |= TDF_EXPANDED_BY_DEFAULT;
        return viewer::show_task_dialog(owner, config);
    });
    EXPECT_EQ(choice, folder_security::FolderWarningChoice::KeepUsing);
    EXPECT_TRUE(g_seen);
    EXPECT_TRUE(g_inside);
    ::DestroyWindow(owner);
}

}  // namespace
