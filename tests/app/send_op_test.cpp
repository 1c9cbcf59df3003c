// Requests on their way to the actions worker: dropped once the program
// ends, and a worker that has ended by a fault is not passed over in silence.
#include "app/send_op.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <stdexcept>
#include <vector>

#include "app_fixture.hpp"
#include "ops/actions_worker.hpp"
#include "runtime/data_folder.hpp"
#include "runtime/thread.hpp"
#include "support/temp_dir.hpp"
#include "support/wait.hpp"

namespace {

using app_test::AppFixture;

using SendOpTest = AppFixture;

// A worker whose handler throws on its first request ends by a fault. The first send still
// succeeds because it only queues the request. Every later send fails, but only the first of those
// failures becomes a shown notice; the rest go to standard error alone.
TEST_F(SendOpTest, AWorkerEndedByAFaultIsToldOnceThenOnlyOnStandardError) {
    // The receiver end is moved into a shared_ptr that the thread lambda captures, so the channel
    // stays open for as long as the worker runs.
    auto worker = app::start_thread("tavin-actions", [receiver = std::make_shared<app::Receiver<ops::OpRequest>>(connect_actions())] {
        ops::OpsContext context;
        ops::run_actions_loop(context, *receiver, [](ops::OpsContext&, ops::OpRequest) {
            throw std::runtime_error("a fault inside a request");
        });
    });
    ASSERT_TRUE(worker);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(app::send_op(*app, ops::SendEntry{}));
    // join() reports false here because the handler's exception, not an ordinary return, ended the
    // loop.
    EXPECT_FALSE(worker->join()) << "the fault ended the worker";
    ::testing::internal::GetCapturedStderr();  // the fault's own report

    // This is the first failure since the worker ended, so send_op returns false and queues one
    // notice; process_pending then delivers it to shown.
    EXPECT_FALSE(app::send_op(*app, ops::PinEntry{}));
    app->process_pending(nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0],
              "ピン留めに追加できませんでした: ビューアの操作（送る・変換・ピン留めなど）のスレッドが止まったため、"
              "この操作はもう行えません。TAVIN を起動し直してください");

    ::testing::internal::CaptureStderr();
    // Later failures each write their own action-specific line to standard error and queue
    // nothing, as the checks below confirm.
    EXPECT_FALSE(app::send_op(*app, ops::DeleteItem{}));
    EXPECT_FALSE(app::send_op(*app, ops::SendEntryAsText{}));
    const auto err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("削除できませんでした: ビューアの操作"), std::string::npos) << err;
    EXPECT_NE(err.find("クリップボードへ送れませんでした: ビューアの操作"), std::string::npos) << err;
    app->process_pending(nullptr);
    // The count is still 1 after pumping again, so the stopped-worker notice was given only once.
    EXPECT_EQ(shown.size(), 1u) << "told once";
}

// Requests arrive in the order they were sent. After finish_shutdown, a send returns false without
// printing or showing anything, and the receiver finds the channel closed.
TEST_F(SendOpTest, RequestsGoInOrderUntilShutDownClosesTheChannel) {
    auto requests = connect_actions();
    EXPECT_TRUE(app::send_op(*app, ops::WipeClipboard{}));
    EXPECT_TRUE(app::send_op(*app, ops::ScanData{}));
    // No worker is started; the test reads the channel itself, so recv returns each request as it
    // was queued.
    auto first = requests.recv();
    auto second = requests.recv();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(ops::op_kind(*first), ops::OpKind::WipeClipboard);
    EXPECT_EQ(ops::op_kind(*second), ops::OpKind::ScanData);

    ::testing::internal::CaptureStderr();
    app::finish_shutdown(*app, nullptr);
    EXPECT_FALSE(app::send_op(*app, ops::ClearAllHistory{})) << "dropped once closing";
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "dropped without a word";
    EXPECT_FALSE(requests.recv()) << "the channel is closed";
    EXPECT_TRUE(shown.empty());
}

// No actions channel is connected in this test, so send_op can only fail; it must stay silent on
// standard error and queue no notice.
TEST_F(SendOpTest, WithoutAWorkerNothingIsSentOrShown) {
    // Start-up has said so in its box already.
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(app::send_op(*app, ops::SendEntry{}));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    app->process_pending(nullptr);
    EXPECT_TRUE(shown.empty());
}

// Shutdown must first let the worker finish every queued request, and only then close the store.
TEST_F(SendOpTest, ShutDownCarriesOutWhatIsQueuedBeforeTheStoreCloses) {
    auto receiver = std::make_shared<app::Receiver<ops::OpRequest>>(connect_actions());
    std::vector<bool> store_open;
    auto worker = app::start_thread("tavin-actions", [&, receiver] {
        ops::OpsContext context;
        ops::run_actions_loop(context, *receiver, [&](ops::OpsContext&, ops::OpRequest) {
            ::Sleep(50);  // a slow request
            // Records whether the store could still begin an operation at the moment each request
            // ran.
            store_open.push_back(store::begin_op(app->store).has_value());
        });
    });
    ASSERT_TRUE(worker);
    // Handing the thread to ops_thread is what lets finish_shutdown join it; the check below
    // expects ops_thread to be empty afterwards.
    app->ops_thread.emplace(std::move(*worker));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(app::send_op(*app, ops::PinEntry{}));

    app::finish_shutdown(*app, nullptr);
    // Three trues mean that all three queued 50 ms requests ran before the store was closed.
    EXPECT_EQ(store_open, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(app->ops_thread);
    EXPECT_FALSE(store::begin_op(app->store)) << "closed after them";
}

}  // namespace
