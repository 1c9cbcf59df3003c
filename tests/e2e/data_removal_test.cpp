// TAVIN.exe deleting what the user asks it to: the newest entry from the
// viewer, the whole history after its confirmation, and what the data check
// finds in the data folder.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/tavin_process.hpp"
#include "support/dialog_reading.hpp"
#include "support/temp_dir.hpp"

// Named, as the tests of one folder may be built as one unit.
namespace data_removal_test {

using e2e::DataFolder;
using e2e::TavinProcess;

constexpr WPARAM kClearHistoryCommand = 201;
constexpr WPARAM kDataCheckCommand = 206;
constexpr int kDeleteButton = 1000;

std::vector<std::string> blob_names(const DataFolder& folder) {
    std::vector<std::string> names;
    std::error_code e;
    for (const auto& file : std::filesystem::directory_iterator(folder / "blobs", e))
        names.push_back(file.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The id of a blob file: its name up to the format's index.
std::string id_of(const std::string& blob) { return blob.substr(0, blob.find('_')); }

// The dialog's text that contains `part` once its controls show it, or
// empty: the dialog's window and title come before its controls.
std::string text_containing(HWND dialog, const std::string& part) {
    std::string found;
    e2e::wait_until([&] {
        for (const auto& text : test::control_texts(dialog))
            if (text.find(part) != std::string::npos) found = text;
        return !found.empty();
    });
    return found;
}

TEST(DataRemoval, DeleteTakesTheNewestEntryAndClearingAsksFirst) {
    DataFolder folder;
    test::write_file(folder / "config.toml", std::string(e2e::kNoTrayConfig) + "[history]\nsave_on_change = true\n");
    TavinProcess tavin(folder.exe());
    // Shown once start-up is done: the clipboard is watched from then on.
    const HWND viewer = e2e::wait_for_visible_viewer(tavin);
    ASSERT_TRUE(viewer) << tavin.standard_error();
    const auto history_path = folder / "history.toml";
    ASSERT_TRUE(e2e::write_clipboard_text(L"残すコピー"));
    ASSERT_TRUE(e2e::wait_until([&] { return e2e::first_row_is(viewer, "残すコピー"); })) << tavin.standard_error();
    ASSERT_TRUE(e2e::wait_for_file_text(history_path, "残すコピー"));
    ASSERT_TRUE(e2e::write_clipboard_text(L"消すコピー"));
    ASSERT_TRUE(e2e::wait_until([&] { return e2e::first_row_is(viewer, "消すコピー"); }));
    ASSERT_TRUE(e2e::wait_until([&] { return blob_names(folder).size() == 2; }));
    ASSERT_TRUE(e2e::wait_for_file_text(history_path, "消すコピー"));

    // The history file names the newest entry first.
    const std::string history = e2e::history_file(folder);
    auto names = blob_names(folder);
    if (history.find(id_of(names[1])) < history.find(id_of(names[0]))) std::swap(names[0], names[1]);
    const std::string newest = names[0], kept = names[1];
    ASSERT_NE(history.find(id_of(kept)), std::string::npos) << history;

    ASSERT_TRUE(e2e::select_list_row(viewer, 0));
    e2e::press_key(::GetDlgItem(viewer, 101), VK_DELETE);
    EXPECT_TRUE(e2e::wait_until([&] { return e2e::list_rows(viewer).size() == 1; })) << tavin.standard_error();
    EXPECT_TRUE(e2e::first_row_is(viewer, "残すコピー"));
    EXPECT_TRUE(e2e::wait_until([&] { return blob_names(folder) == std::vector<std::string>{kept}; }))
        << tavin.standard_error();
    const std::string after = e2e::history_file(folder);
    EXPECT_EQ(after.find("消すコピー"), std::string::npos) << after;
    EXPECT_EQ(after.find(id_of(newest)), std::string::npos) << after;
    EXPECT_NE(after.find(id_of(kept)), std::string::npos) << after;

    // Clearing the history asks; "削除" clears the list, the index and the blobs.
    ASSERT_TRUE(::PostMessageW(viewer, WM_COMMAND, kClearHistoryCommand, 0));
    const auto question = tavin.wait_for_dialog(L"履歴のクリア");
    ASSERT_TRUE(question) << tavin.standard_error();
    EXPECT_NE(text_containing(*question, "すべての履歴を削除します。よろしいですか？"), "");
    ::PostMessageW(*question, TDM_CLICK_BUTTON, kDeleteButton, 0);
    EXPECT_TRUE(e2e::wait_until([&] { return e2e::list_rows(viewer).empty() && blob_names(folder).empty(); }))
        << tavin.standard_error();
    EXPECT_EQ(e2e::history_file(folder).find(id_of(kept)), std::string::npos);

    ASSERT_TRUE(::PostMessageW(viewer, WM_CLOSE, 0, 0));
    EXPECT_EQ(tavin.wait_for_exit(), 0u) << tavin.standard_error();
}

TEST(DataRemoval, TheDataCheckFindsAStrayFileAndRepairsOnYes) {
    DataFolder folder;
    std::filesystem::create_directory(folder / "blobs");
    const std::string stray = "22222222-0000-4000-8000-000000000001_0.bin";
    test::write_file(folder / "blobs" / stray, std::string(1536, 'x'));
    test::write_file(folder / "blobs" / "notes.txt", "not ours");
    test::write_file(folder / "config.toml", e2e::kNoTrayConfig);

    TavinProcess tavin(folder.exe());
    const auto viewer = tavin.wait_for_window(L"TAVIN_Viewer");
    ASSERT_TRUE(viewer) << tavin.standard_error();
    ASSERT_TRUE(::PostMessageW(*viewer, WM_COMMAND, kDataCheckCommand, 0));
    const auto found = tavin.wait_for_dialog(L"データのチェック");
    ASSERT_TRUE(found) << tavin.standard_error();
    const std::string content = text_containing(*found, "次のものが見つかりました。");
    EXPECT_NE(content.find("参照されないファイル: 1 件（1.5 KB）"), std::string::npos) << content;
    EXPECT_NE(content.find("対象外のファイル: 1 件"), std::string::npos) << content;
    EXPECT_NE(text_containing(*found, "  blobs\\" + stray), "");
    ::PostMessageW(*found, TDM_CLICK_BUTTON, kDeleteButton, 0);

    ASSERT_TRUE(e2e::wait_until([&] { return !::IsWindow(*found); }));
    const auto result = tavin.wait_for_dialog(L"データのチェック");
    ASSERT_TRUE(result) << tavin.standard_error();
    const std::string done = text_containing(*result, "削除しました。");
    EXPECT_NE(done.find("ファイル: 1 件（1.5 KB）"), std::string::npos) << done;
    ::PostMessageW(*result, TDM_CLICK_BUTTON, IDCLOSE, 0);
    EXPECT_TRUE(e2e::wait_until([&] { return !::IsWindow(*result); }));

    ASSERT_TRUE(::PostMessageW(*viewer, WM_CLOSE, 0, 0));
    EXPECT_EQ(tavin.wait_for_exit(), 0u) << tavin.standard_error();
    // The stray is gone and the unexpected file stays. A copy the program
    // took meanwhile keeps its file (start-up takes what the clipboard holds,
    // and Wine's clipboard manager may put back what an earlier test left):
    // the history, saved at the end, names it.
    const std::string history = e2e::history_file(folder);
    std::vector<std::string> left;
    for (const auto& name : blob_names(folder)) {
        if (name == "notes.txt" || history.find(id_of(name)) == std::string::npos) left.push_back(name);
    }
    EXPECT_EQ(left, std::vector<std::string>{"notes.txt"}) << history;
}

}  // namespace data_removal_test
