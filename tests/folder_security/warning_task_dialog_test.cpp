/*
 * Runs the folder warning through a real Windows task dialog. A helper thread finds the dialog by
 * its class and title, reads its controls and answers by clicking a custom button or closing it,
 * while the main thread is blocked inside show_folder_warning. A second test passes fake show
 * functions to cover the busy and failing paths with no window at all.
 */
#include "folder_security/warning_task_dialog.hpp"

#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "folder_security/warning_text.hpp"
#include "support/dialog_reading.hpp"

namespace {

using namespace folder_security;

// Stands in for the viewer's task-dialog wrapper.
std::expected<int, int32_t> show_directly(TASKDIALOGCONFIG& config) {
    int button = 0;
    // The two null arguments mean no radio button or verification box state is asked for; only the
    // pressed button id comes back.
    const HRESULT hr = ::TaskDialogIndirect(&config, &button, nullptr, nullptr);
    if (FAILED(hr)) return std::unexpected(static_cast<int32_t>(hr));
    return button;
}

// Polls every 10 ms, for up to 20 seconds, for a visible standard dialog window (class #32770)
// with the warning's window title. On timeout it returns null; the helper then gives up and the
// test fails on the empty control list.
HWND wait_for_dialog() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (HWND w = ::FindWindowW(L"#32770", L"保存先のフォルダの権限"); w && ::IsWindowVisible(w)) return w;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return nullptr;
}

// Polls every 10 ms, for up to 10 seconds, until the handle no longer names a window.
bool wait_until_gone(HWND dialog) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (!::IsWindow(dialog)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// One readable data file, one folder too deep to check and one named account, so the dialog has
// both main text and details to show.
const FolderCheckReport kReport{R"(C:\T)",
                                {{R"(C:\T\history.toml)", {"S-1-5-32-545"}, false, AccessKind::Read}},
                                {{UncheckedPath::Kind::TooDeep, R"(C:\T\blobs\deep)", ""}},
                                {{"S-1-5-32-545", R"(BUILTIN\Users)"}}};

// Wine's task dialog does not end on Esc when it has no cancel button of its
// own; Esc's IDCANCEL is mapped like the close box's (tested without a window).
TEST(ShowFolderWarning, ShowsTheTextsAndAnswersByButton) {
    struct Case {
        const char* name;
        std::function<void(HWND)> answer;
        FolderWarningChoice choice;
    };
    // 1001 and 1002 are the custom button ids; closing the window must count the same as keeping
    // on.
    const Case cases[] = {
        {"このまま使う", [](HWND d) { ::PostMessageW(test::child_with_id(d, 1001), BM_CLICK, 0, 0); },
         FolderWarningChoice::KeepUsing},
        {"今後は確かめない", [](HWND d) { ::PostMessageW(test::child_with_id(d, 1002), BM_CLICK, 0, 0); },
         FolderWarningChoice::StopChecking},
        {"close box", [](HWND d) { ::PostMessageW(d, WM_CLOSE, 0, 0); }, FolderWarningChoice::KeepUsing},
    };
    const FolderWarningText text = folder_warning_text(kReport);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> seen;
        // The helper must start before show_folder_warning, which does not return until the dialog
        // ends. seen is written by the helper and read only after join.
        std::thread user([&] {
            HWND dialog = wait_for_dialog();
            if (!dialog) return;
            seen = test::control_texts(dialog);
            c.answer(dialog);
            // A dialog that ignored the answer is closed by its button, so the test ends.
            if (!wait_until_gone(dialog)) {
                ADD_FAILURE() << "the dialog stayed open";
                ::PostMessageW(test::child_with_id(dialog, 1001), BM_CLICK, 0, 0);
            }
        });
        // No owner window and not busy, so the dialog is really shown through show_directly.
        const FolderWarningChoice choice = show_folder_warning(nullptr, false, kReport, show_directly);
        user.join();
        EXPECT_EQ(choice, c.choice);
        ASSERT_FALSE(seen.empty()) << "the dialog did not appear";
        // The expander's own label is the common controls' to choose.
        std::erase_if(seen, [](const std::string& s) { return s.starts_with("[0] ") || s.find("details") != std::string::npos; });
        // Controls are compared in window order: main instruction, main text, details, the two
        // buttons with their ids, then the footer.
        EXPECT_EQ(seen, (std::vector<std::string>{
                            "保存先のフォルダの権限を見直してください",
                            text.main,
                            text.details,
                            "[1001] このまま使う",
                            "[1002] 今後は確かめない",
                            "拒否の設定を含めた実際のアクセスまでは確かめていません。"
                            "この確認は「設定」の「全般」で止められます。",
                        }));
    }
}

// When busy, the show function must not be called at all and the result is Busy. A show function
// returning an HRESULT error gives Failed.
TEST(ShowFolderWarning, BusyOrFailingShowsNothing) {
    int shown = 0;
    // The comma expression counts the call and then reports button 1001.
    const auto count = [&](TASKDIALOGCONFIG&) -> std::expected<int, int32_t> { return ++shown, 1001; };
    EXPECT_EQ(show_folder_warning(nullptr, true, kReport, count), FolderWarningChoice::Busy);
    EXPECT_EQ(shown, 0);

    const auto fail = [](TASKDIALOGCONFIG&) -> std::expected<int, int32_t> {
        return std::unexpected(static_cast<int32_t>(E_OUTOFMEMORY));
    };
    EXPECT_EQ(show_folder_warning(nullptr, false, kReport, fail), FolderWarningChoice::Failed);
}

}  // namespace
