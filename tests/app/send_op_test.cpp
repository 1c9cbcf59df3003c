// Requests on their way to the actions worker: dropped once the program
// ends, and a worker that has ended by a fault is not passed over in silence.
#include "app/send_op.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "app_fixture.hpp"
#include "ops/actions_worker.hpp"
#include "runtime/thread.hpp"

namespace {

using app_test::AppFixture;

using SendOpTest = AppFixture;

TEST_F(SendOpTest, AWorkerEndedByAFaultIsToldOnceThenOnlyOnStandardError) {
    auto worker = app::start_thread("tavin-actions", [receiver = std::make_shared<app::Receiver<ops::OpRequest>>(connect_actions())] {
        ops::OpsContext context;
        ops::run_actions_loop(context, *receiver, [](ops::OpsContext&, ops::OpRequest) {
            throw std::runtime_error("a fault inside a request");
        });
    });
    ASSERT_TRUE(worker);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(app::send_op(*app, ops::SendEntry{}));
    EXPECT_FALSE(worker->join()) << "the fault ended the worker";
    ::testing::internal::GetCapturedStderr();  // the fault's own report

    EXPECT_FALSE(app::send_op(*app, ops::PinEntry{}));
    app->process_pending(nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0],
              "ピン留めに追加できませんでした: ビューアの操作（送る・変換・ピン留めなど）のスレッドが止まったため、"
              "この操作はもう行えません。TAVIN を起動し直してください");

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(app::send_op(*app, ops::DeleteItem{}));
    EXPECT_FALSE(app::send_op(*app, ops::SendEntryAsText{}));
    const auto err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("削除できませんでした: ビューアの操作"), std::string::npos) << err;
    EXPECT_NE(err.find("クリップボードへ送れませんでした: ビューアの操作"), std::string::npos) << err;
    app->process_pending(nullptr);
    EXPECT_EQ(shown.size(), 1u) << "told once";
}

TEST_F(SendOpTest, RequestsGoInOrderUntilShutDownClosesTheChannel) {
    auto requests = connect_actions();
    EXPECT_TRUE(app::send_op(*app, ops::WipeClipboard{}));
    EXPECT_TRUE(app::send_op(*app, ops::ScanData{}));

    ::testing::internal::CaptureStderr();
    app::finish_shutdown(*app, nullptr);
    EXPECT_FALSE(app::send_op(*app, ops::ClearAllHistory{})) << "dropped once closing";
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "dropped without a word";

    // The worker still gets what was queued, then sees the channel closed.
    auto first = requests.recv();
    auto second = requests.recv();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(ops::op_kind(*first), ops::OpKind::WipeClipboard);
    EXPECT_EQ(ops::op_kind(*second), ops::OpKind::ScanData);
    EXPECT_FALSE(requests.recv());
    EXPECT_TRUE(shown.empty());
}

TEST_F(SendOpTest, WithoutAWorkerNothingIsSentOrShown) {
    // Start-up has said so in its box already.
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(app::send_op(*app, ops::SendEntry{}));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    app->process_pending(nullptr);
    EXPECT_TRUE(shown.empty());
}

}  // namespace
