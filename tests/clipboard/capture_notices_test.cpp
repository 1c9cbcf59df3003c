/*
 * Checks the text and the kind of the notices that capture outcomes post. Each post puts an
 * ActionFailed in the sink's queue and calls the sink's wake, which the fixture counts.
 * only_notice drains the queue and expects exactly one notice, so every check starts with an empty
 * queue.
 */
#include "clipboard/capture_notices.hpp"

#include <gtest/gtest.h>

#include "runtime/data_folder.hpp"
#include "utf/wide.hpp"

namespace {

using app::ActionFailed;
using app::ActionKind;

struct CaptureNoticesTest : ::testing::Test {
    int wakes = 0;
    // The lambda counts calls to the sink's wake; OverLimitNamesBothSizes expects exactly one for
    // one post.
    clipboard::CaptureNotices notices{app::make_notice_sink([this] { ++wakes; })};

    ActionFailed only_notice() {
        auto taken = app::take_notices(*notices.sink.queue);
        EXPECT_EQ(taken.size(), 1u);
        // An empty queue gives a default ActionFailed, so the checks that follow fail instead of
        // crashing.
        return taken.empty() ? ActionFailed{} : std::get<ActionFailed>(taken[0]);
    }
};

TEST_F(CaptureNoticesTest, OverLimitNamesBothSizes) {
    // 1025 bytes against a limit of 1024: both round to 1.0 KB, so the exact byte count is shown
    // only for the copy's size.
    clipboard::post_capture_notice(notices, clipboard::OverLimit{1025, 1024});
    const auto notice = only_notice();
    EXPECT_EQ(notice.kind, ActionKind::CaptureClipboard);
    EXPECT_TRUE(notice.detail.starts_with("コピーした内容の大きさの合計（1.0 KB、1025 バイト）が上限（1.0 KB）を超えた"))
        << notice.detail;
    EXPECT_EQ(wakes, 1);
}

TEST_F(CaptureNoticesTest, WatchingStoppedNamesThePanicLog) {
    // The expected text ends with the path of panic.log next to the executable, narrowed to UTF-8.
    const auto log = utf::narrow((app::exe_folder() / L"panic.log").wstring());

    clipboard::post_capture_notice(notices, clipboard::WatchingStopped{});
    auto notice = only_notice();
    EXPECT_EQ(notice.kind, ActionKind::CaptureCrashed);
    EXPECT_EQ(notice.detail,
              "クリップボードの監視を止めました。トレイのメニューか設定画面の「OK」でオンに戻せます（次の起動では設定どおりに監視します）。"
              "\n詳しい記録: " + log);

    // With an error in WatchingStopped, the opening sentence changes and the error's code appears
    // in hex in parentheses before the log path.
    clipboard::post_capture_notice(notices, clipboard::WatchingStopped{std::unexpected(win::SystemError::from_hresult(static_cast<int32_t>(0x80070578)))});
    notice = only_notice();
    EXPECT_TRUE(notice.detail.starts_with("クリップボードの監視を止められませんでした（")) << notice.detail;
    EXPECT_NE(notice.detail.find("(0x80070578)）。\n詳しい記録: " + log), std::string::npos) << notice.detail;
}

TEST_F(CaptureNoticesTest, EachFailureClassIsShownOnceThenLogged) {
    // The first report with a clear flag is posted. The flag is then set, so the second report
    // with the same flag goes only to standard error, with its class's prefix.
    clipboard::report_capture_failure_once(notices.sink, notices.reported_index_write, ActionKind::WriteCaptured, "一回目");
    ::testing::internal::CaptureStderr();
    clipboard::report_capture_failure_once(notices.sink, notices.reported_index_write, ActionKind::WriteCaptured, "二回目");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "取り込んだ項目を履歴のファイルへ書けませんでした: 二回目\n");
    EXPECT_EQ(only_notice().detail, "一回目");

    // Another class has its own flag.
    clipboard::report_capture_failure_once(notices.sink, notices.reported_other, ActionKind::CaptureClipboard, "別");
    EXPECT_EQ(only_notice().detail, "別");
}

}  // namespace
