// A pinned folder made in the running TAVIN.exe and an entry dragged into
// it: both are there after a restart.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "e2e/tavin_process.hpp"
#include "support/temp_dir.hpp"

namespace {

using e2e::DataFolder;
using e2e::TavinProcess;

POINT centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// A mouse message to the child control under the viewer's client point.
void post_mouse(HWND viewer, int control, UINT message, WPARAM keys, POINT in_viewer) {
    HWND child = control ? ::GetDlgItem(viewer, control) : viewer;
    ::MapWindowPoints(viewer, child, &in_viewer, 1);
    ::PostMessageW(child, message, keys, MAKELPARAM(in_viewer.x, in_viewer.y));
}

HWND capture_of(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return ::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndCapture : nullptr;
}

bool newest_row_is(HWND viewer, const std::string& title) {
    const auto rows = e2e::list_rows(viewer);
    return !rows.empty() && rows.front().starts_with(title + "、");
}

constexpr int kTree = 100, kList = 101;

TEST(PinnedFolder, AFolderMadeInTheTreeAndAnEntryDraggedIntoItOutliveARestart) {
    DataFolder folder;
    test::write_file(folder / "config.toml", e2e::kNoTrayConfig);
    const std::string copied = "ピン留めする項目";
    {
        TavinProcess tavin(folder.exe());
        // Shown once start-up is done: the clipboard is watched from then on.
        const HWND viewer = e2e::wait_for_visible_viewer(tavin);
        ASSERT_TRUE(viewer) << tavin.standard_error();
        ASSERT_TRUE(e2e::write_clipboard_text(L"ピン留めする項目"));
        ASSERT_TRUE(e2e::wait_until([&] { return newest_row_is(viewer, copied); })) << tavin.standard_error();

        // "フォルダの作成" from the pinned root's menu, and Enter on the name.
        const auto pinned = folder / "pinned.toml";
        const auto pinned_root = e2e::tree_label_place(viewer, "ピン留め");
        ASSERT_TRUE(pinned_root);
        post_mouse(viewer, kTree, WM_RBUTTONDOWN, MK_RBUTTON, centre(*pinned_root));
        post_mouse(viewer, kTree, WM_RBUTTONUP, 0, centre(*pinned_root));
        const auto menu = tavin.wait_for_shown_window(L"#32768");
        ASSERT_TRUE(menu) << tavin.standard_error();
        e2e::press_key(*menu, VK_DOWN);
        e2e::press_key(*menu, VK_RETURN);
        HWND edit = nullptr;
        ASSERT_TRUE(e2e::wait_until([&] {
            edit = reinterpret_cast<HWND>(::SendMessageW(::GetDlgItem(viewer, kTree), TVM_GETEDITCONTROL, 0, 0));
            return edit != nullptr;
        })) << "the new folder's name is being edited";
        e2e::press_key(edit, VK_RETURN);
        const std::vector<std::string> with_folder{"履歴 (1)", "ピン留め", "新しいフォルダ"};
        ASSERT_TRUE(e2e::wait_until([&] {
            return e2e::tree_items(viewer) == with_folder &&
                   !::SendMessageW(::GetDlgItem(viewer, kTree), TVM_GETEDITCONTROL, 0, 0);
        })) << tavin.standard_error();
        ASSERT_TRUE(e2e::wait_until([&] { return newest_row_is(viewer, copied); })) << "the history is shown again";
        // Until the folder is written, the tree may still show the edit's own
        // item, which the rebuild after the edit replaces: drag onto the
        // folder that the tree shows once the store has it.
        ASSERT_TRUE(e2e::wait_for_file_text(pinned, "新しいフォルダ"))
            << tavin.standard_error();
        ASSERT_TRUE(e2e::wait_until([&] { return e2e::tree_items(viewer) == with_folder; }))
            << tavin.standard_error();

        // The newest row dragged onto the new folder.
        const auto row = e2e::list_row_place(viewer, 0);
        ASSERT_TRUE(row);
        const POINT from = centre(*row);
        post_mouse(viewer, kList, WM_LBUTTONDOWN, MK_LBUTTON, from);
        for (int step = 1; step <= 3; ++step)
            post_mouse(viewer, kList, WM_MOUSEMOVE, MK_LBUTTON, {from.x + 8 * step, from.y + 4 * step});
        ASSERT_TRUE(e2e::wait_until([&] { return capture_of(viewer) == viewer; })) << "the drag began";
        const auto target = e2e::tree_label_place(viewer, "新しいフォルダ");
        ASSERT_TRUE(target);
        post_mouse(viewer, 0, WM_MOUSEMOVE, MK_LBUTTON, centre(*target));
        post_mouse(viewer, 0, WM_LBUTTONUP, 0, centre(*target));
        ASSERT_TRUE(e2e::wait_for_file_text(pinned, copied)) << tavin.standard_error();

        ASSERT_TRUE(::PostMessageW(viewer, WM_CLOSE, 0, 0));
        ASSERT_EQ(tavin.wait_for_exit(), 0u) << tavin.standard_error();
    }

    TavinProcess again(folder.exe());
    const auto viewer = again.wait_for_window(L"TAVIN_Viewer");
    ASSERT_TRUE(viewer) << again.standard_error();
    ASSERT_TRUE(e2e::wait_until([&] {
        return e2e::tree_items(*viewer) == std::vector<std::string>{"履歴 (1)", "ピン留め", "新しいフォルダ"};
    }));
    const auto new_folder = e2e::tree_label_place(*viewer, "新しいフォルダ");
    ASSERT_TRUE(new_folder);
    post_mouse(*viewer, kTree, WM_LBUTTONDOWN, MK_LBUTTON, centre(*new_folder));
    post_mouse(*viewer, kTree, WM_LBUTTONUP, 0, centre(*new_folder));
    EXPECT_TRUE(e2e::wait_until([&] {
        const auto rows = e2e::list_rows(*viewer);
        return rows.size() == 1 && rows.front().starts_with(copied + "、");
    })) << "the pinned item is in the folder";
    ASSERT_TRUE(::PostMessageW(*viewer, WM_CLOSE, 0, 0));
    EXPECT_EQ(again.wait_for_exit(), 0u) << again.standard_error();
    EXPECT_FALSE(std::filesystem::exists(folder / "panic.log"));
}

}  // namespace
