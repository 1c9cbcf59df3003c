/*
 * Tests notices: notice_text renders each variant as one line of text, and the notice sink queues
 * notices and calls its wake callback once per notice. Once the queue is closed, posted notices go
 * to standard error instead and nothing is woken. Copies of a sink share one queue, so producers
 * on several threads all land in it.
 */
#include "runtime/notice_queue.hpp"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {

using app::ActionFailed;
using app::ActionKind;
using app::Notice;

// A data-check report with the given number of findings of each kind.
store::DataCheckReport findings(size_t unreferenced, size_t missing, size_t temporary, size_t unexpected) {
    // Only the counts matter to the text, so default entries fill each list.
    store::DataCheckReport r;
    r.unreferenced_files.resize(unreferenced);
    r.missing_data.resize(missing);
    r.temp_files.resize(temporary);
    r.unexpected_files.resize(unexpected);
    return r;
}

TEST(NoticeText, EachVariant) {
    struct Case {
        const char* name;
        Notice notice;
        std::string text;
    };
    // A failed action reads as title, colon, space and detail, keeping the colon and space even
    // with an empty detail. A delete result adds a closing clause only when it stopped early, and
    // its failure count is the length of failures.
    const Case cases[] = {
        {"action failed", ActionFailed{ActionKind::Delete, "ファイルが見つかりません"},
         "削除できませんでした: ファイルが見つかりません"},
        {"action failed, empty detail", ActionFailed{ActionKind::CaptureClipboard, ""},
         "クリップボードの内容を履歴に取り込めませんでした: "},
        {"data check", app::DataCheckResult{findings(1, 2, 3, 4)},
         "データのチェックの結果: 参照されないファイル 1 件、データが欠けた項目 2 件、一時ファイル 3 件、対象外 4 件"},
        {"repair finished", app::DataDeleteResult{{.files_deleted = 5, .bytes_deleted = 1234, .items_removed = 2}},
         "データの削除の結果: ファイル 5 件（1234 バイト）、項目 2 件、消せなかったもの 0 件"},
        {"repair stopped early", app::DataDeleteResult{
             {.failures = {"a", "b", "c"}, .files_deleted = 1, .bytes_deleted = 10, .stopped = true}},
         "データの削除の結果: ファイル 1 件（10 バイト）、項目 0 件、消せなかったもの 3 件、途中でやめた"},
        {"folder check",
         app::FolderCheckReport{{R"(C:\T)",
                                 {{R"(C:\T\history.toml)", {"S-1-1-0"}, false, folder_security::AccessKind::Read}},
                                 {{folder_security::UncheckedPath::Kind::Remote, "", ""}},
                                 {}}},
         "保存先のフォルダの権限の確認（C:\\T）: 問題 1 件、確かめられないもの 1 件"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(app::notice_text(c.notice), c.text);
    }
}

struct SinkFixture : ::testing::Test {
    std::atomic<int> wakes{0};
    // The wake callback only counts; it is called from producer threads, hence the atomic.
    app::NoticeSink sink = app::make_notice_sink([this] { ++wakes; });
};

TEST_F(SinkFixture, OpenQueueKeepsNoticesInOrderAndWakesForEach) {
    app::post_notice(sink, ActionFailed{ActionKind::Move, "a"});
    app::post_notice(sink, ActionFailed{ActionKind::Reorder, "b"});
    // One wake per posted notice while the queue is open.
    EXPECT_EQ(wakes, 2);
    // Taking drains the queue in posting order, and the next take finds it empty.
    auto taken = app::take_notices(*sink.queue);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(std::get<ActionFailed>(taken[0]).detail, "a");
    EXPECT_EQ(std::get<ActionFailed>(taken[1]).detail, "b");
    EXPECT_TRUE(app::take_notices(*sink.queue).empty());

    // wake_ui calls the callback on its own, without a notice.
    app::wake_ui(sink);
    EXPECT_EQ(wakes, 3);
}

TEST_F(SinkFixture, ClosedQueueWritesToStandardErrorAndNeverWakes) {
    app::post_notice(sink, ActionFailed{ActionKind::Delete, "x"});
    // Closing hands back whatever was still queued, here the single notice.
    auto left = app::close_notice_queue(*sink.queue);
    EXPECT_EQ(left.size(), 1u);
    EXPECT_FALSE(app::notice_queue_open(*sink.queue));
    const int wakes_before = wakes;

    ::testing::internal::CaptureStderr();
    app::post_notice(sink, ActionFailed{ActionKind::Delete, "詳細"});
    app::wake_ui(sink);
    const auto err = ::testing::internal::GetCapturedStderr();

    // After closing, a notice is written as its text plus a newline on standard error, and the
    // wake callback is not called.
    EXPECT_EQ(err, "削除できませんでした: 詳細\n");
    EXPECT_EQ(wakes, wakes_before);
    EXPECT_TRUE(app::take_notices(*sink.queue).empty());
}

TEST_F(SinkFixture, ManyProducersLoseNothing) {
    constexpr int threads = 4, each = 250;
    std::vector<std::thread> producers;
    for (int t = 0; t < threads; ++t) {
        // Each thread posts through its own copy of the sink, yet taking from the original sees
        // all 1000 notices, so the copies share the queue.
        producers.emplace_back([this, copy = sink] {
            for (int i = 0; i < each; ++i) app::post_notice(copy, ActionFailed{ActionKind::OpenImage, "n"});
        });
    }
    for (auto& p : producers) p.join();
    EXPECT_EQ(app::take_notices(*sink.queue).size(), size_t{threads * each});
    EXPECT_EQ(wakes, threads * each);
}

TEST(LogLines, WritesEachAsSettingsWarningAndReturnsTheList) {
    ::testing::internal::CaptureStderr();
    // Each line is logged under the settings-warning title, and the list comes back unchanged.
    auto back = app::log_lines({"一", "二"});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "設定の一部を反映できませんでした: 一\n設定の一部を反映できませんでした: 二\n");
    EXPECT_EQ(back, (std::vector<std::string>{"一", "二"}));
}

}  // namespace
