// What TAVIN.exe's viewer shows, read from outside through its controls.
#include <gtest/gtest.h>

#include <string>

#include "e2e/tavin_process.hpp"

namespace {

using e2e::DataFolder;
using e2e::TavinProcess;

TEST(ViewerList, CopiesAppearInTheListNewestFirst) {
    DataFolder folder;
    // Without the tray icon, closing the viewer ends the program, which the exit check at the end
    // relies on.
    test::write_file(folder / "config.toml", e2e::kNoTrayConfig);
    TavinProcess tavin(folder.exe());
    // Shown once start-up is done: the clipboard is watched from then on.
    const HWND viewer = e2e::wait_for_visible_viewer(tavin);
    ASSERT_TRUE(viewer) << tavin.standard_error();
    // Before any copy, the history root counts none and the pinned root is there too.
    const std::vector<std::string> empty_tree{"履歴 (0)", "ピン留め"};
    EXPECT_TRUE(e2e::wait_until([&] { return e2e::tree_items(viewer) == empty_tree; }));

    ASSERT_TRUE(e2e::write_clipboard_text(L"一つ目のコピー"));
    EXPECT_TRUE(e2e::wait_until([&] { return e2e::first_row_is(viewer, "一つ目のコピー", "たった今 — "); }));
    ASSERT_TRUE(e2e::write_clipboard_text(L"二つ目のコピー"));
    EXPECT_TRUE(e2e::wait_until([&] { return e2e::first_row_is(viewer, "二つ目のコピー", "たった今 — "); }));

    const auto rows = e2e::list_rows(viewer);
    ASSERT_EQ(rows.size(), 2u);
    // Each row reads as its label, "、", then when it was copied; the older copy has moved down to
    // index 1.
    EXPECT_TRUE(rows[1].starts_with("一つ目のコピー、たった今 — ")) << rows[1];
    // The newest row also names the clipboard format its text was taken from.
    EXPECT_NE(rows[0].find("CF_UNICODETEXT"), std::string::npos) << rows[0];
    EXPECT_EQ(e2e::tree_items(viewer), (std::vector<std::string>{"履歴 (2)", "ピン留め"}));

    ASSERT_TRUE(::PostMessageW(viewer, WM_CLOSE, 0, 0));
    EXPECT_EQ(tavin.wait_for_exit(), 0u) << tavin.standard_error();
}

}  // namespace
