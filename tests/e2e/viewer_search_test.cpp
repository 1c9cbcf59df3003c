// TAVIN.exe's search as a person uses it: texts too long for the search to
// keep, a row selected among the matches, a copy made elsewhere meanwhile,
// then Delete.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <optional>
#include <string>
#include <vector>

#include "e2e/tavin_process.hpp"
#include "utf/wide.hpp"

// Named, as the tests of one folder may be built as one unit.
namespace viewer_search_test {

using e2e::DataFolder;
using e2e::TavinProcess;

constexpr int kListId = 101;
constexpr int kSearchId = 103;
constexpr int kReadingMarkId = 105;

void type_text(HWND viewer, const std::wstring& text) {
    for (const wchar_t c : text) ::PostMessageW(::GetDlgItem(viewer, kSearchId), WM_CHAR, c, 1);
}

bool still_reading(HWND viewer) { return ::IsWindowVisible(::GetDlgItem(viewer, kReadingMarkId)) != FALSE; }

// The label of the selected row; nothing when no row is selected.
std::optional<std::string> selected_label(HWND viewer) {
    const auto index = ::SendMessageW(::GetDlgItem(viewer, kListId), LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                      LVNI_SELECTED);
    const auto rows = e2e::list_rows(viewer);
    if (index < 0 || static_cast<size_t>(index) >= rows.size()) return std::nullopt;
    return rows[static_cast<size_t>(index)].substr(0, rows[static_cast<size_t>(index)].find("、"));
}

std::optional<int> row_labelled(HWND viewer, const std::string& label) {
    const auto rows = e2e::list_rows(viewer);
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].starts_with(label + "、")) return static_cast<int>(i);
    return std::nullopt;
}

TEST(ViewerSearch, ACopyWhileASearchShowsLeavesTheSelectionWhereTheUserPutIt) {
    DataFolder folder;
    test::write_file(folder / "config.toml", std::string(e2e::kNoTrayConfig) + "[history]\nsave_on_change = true\n");
    TavinProcess tavin(folder.exe());
    HWND viewer = e2e::wait_for_visible_viewer(tavin);
    ASSERT_TRUE(viewer);

    // A copy without the needle; texts past the mebibyte of a file that the
    // search keeps, with the needle at their end; and two short ones.
    std::wstring filler;
    while (filler.size() < 600'000) filler += L"ここは長いテキストの一行です。 The quick brown fox jumps over it.\r\n";
    std::vector<std::wstring> copies{L"関係ないコピー"};
    for (const wchar_t* name : {L"長い一", L"長い二", L"長い三", L"長い四"})
        copies.push_back(std::wstring(name) + L"\r\n" + filler + L"needle");
    copies.push_back(L"短い一 needle");
    copies.push_back(L"短い二 needle");
    for (const auto& text : copies) {
        ASSERT_TRUE(e2e::write_clipboard_text(text));
        const std::wstring label = text.substr(0, text.find(L'\r'));
        ASSERT_TRUE(e2e::wait_until([&] { return e2e::first_row_is(viewer, utf::narrow(label)); }))
            << tavin.standard_error();
    }

    type_text(viewer, L"needle");
    ASSERT_TRUE(e2e::wait_until([&] { return e2e::list_rows(viewer).size() == 6 && !still_reading(viewer); }))
        << tavin.standard_error();
    const auto chosen = row_labelled(viewer, "長い二");
    ASSERT_TRUE(chosen);
    ASSERT_TRUE(e2e::select_list_row(viewer, *chosen));

    // A copy elsewhere: the search runs again and its complete answer adds it.
    ASSERT_TRUE(e2e::write_clipboard_text(L"別の needle"));
    ASSERT_TRUE(e2e::wait_until([&] { return e2e::list_rows(viewer).size() == 7 && !still_reading(viewer); }))
        << tavin.standard_error();
    EXPECT_EQ(selected_label(viewer), "長い二");

    e2e::press_key(::GetDlgItem(viewer, kListId), VK_DELETE);
    EXPECT_TRUE(e2e::wait_until([&] { return e2e::tree_items(viewer).front() == "履歴 (7)"; }))
        << tavin.standard_error();
    EXPECT_TRUE(e2e::wait_until([&] { return e2e::list_rows(viewer).size() == 6 && !still_reading(viewer); }));
    EXPECT_FALSE(row_labelled(viewer, "長い二"));
    for (const char* kept : {"長い一", "長い三", "長い四", "短い一 needle", "短い二 needle", "別の needle"})
        EXPECT_TRUE(row_labelled(viewer, kept)) << kept;
    EXPECT_TRUE(e2e::wait_until([&] {
        const std::string history = e2e::history_file(folder);
        return history.find("長い二") == std::string::npos && history.find("短い一") != std::string::npos &&
               history.find("短い二") != std::string::npos;
    })) << e2e::history_file(folder);

    ASSERT_TRUE(::PostMessageW(viewer, WM_CLOSE, 0, 0));
    EXPECT_EQ(tavin.wait_for_exit(), 0u) << tavin.standard_error();
}

}  // namespace viewer_search_test
