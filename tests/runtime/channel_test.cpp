/*
 * Exercises the channel: make_channel pairs a copyable sender with a receiver over one shared
 * queue, and the channel closes when the last sender copy goes. After the close, receiving drains
 * what is left before reporting it. Tests cover many producers, deadline and polling waits, the
 * sender-side backlog that takes back unreceived values, and the receiver going away first.
 */
#include "runtime/channel.hpp"

#include <deque>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(Channel, ManySendersDeliverEverythingThenCloseWithTheLast) {
    auto [tx, rx] = app::make_channel<int>();
    constexpr int threads = 4, each = 500;
    std::vector<std::thread> producers;
    for (int t = 0; t < threads; ++t) {
        // Each thread owns a sender copy captured by value, which lives until that thread's body
        // returns; the values t*each+i make all 2000 unique.
        producers.emplace_back([t, copy = tx] {
            for (int i = 0; i < each; ++i) ASSERT_TRUE(copy.send(t * each + i));
        });
    }
    tx.reset();  // only the producers' copies keep it open now
    std::vector<int> seen(threads * each, 0);
    int count = 0;
    // recv blocks while any copy is alive and returns an empty optional only after the last
    // producer has finished and the queue is empty.
    while (auto value = rx.recv()) {
        ++seen[static_cast<size_t>(*value)];
        ++count;
    }
    for (auto& p : producers) p.join();
    EXPECT_EQ(count, threads * each);
    // Each slot counted exactly once: nothing lost, nothing duplicated.
    for (int v : seen) EXPECT_EQ(v, 1);
}

TEST(Channel, ValuesSentBeforeTheLastSenderLeftAreStillReceived) {
    auto [tx, rx] = app::make_channel<std::string>();
    tx.send("a");
    tx.send("b");
    tx.reset();
    // Closing keeps queued values; both the blocking and the polling read still get them in send
    // order, and only then does recv report the close.
    EXPECT_EQ(rx.recv(), "a");
    EXPECT_EQ(rx.try_recv(), "b");
    EXPECT_EQ(rx.recv(), std::nullopt);
}

// Whoever closed a channel can take back what the receiver never took; the
// backlog keeps no channel open.
TEST(Channel, TheBacklogTakesBackWhatWasNotReceivedAndKeepsNothingOpen) {
    auto [tx, rx] = app::make_channel<int>();
    // Made before any send, yet it later returns values sent afterwards, so it reads the live
    // queue.
    auto backlog = tx.backlog();
    tx.send(1);
    tx.send(2);
    tx.send(3);
    EXPECT_EQ(rx.recv(), 1);
    tx.reset();
    // Value 1 was already received, so only 2 and 3 come back, in send order, leaving the queue
    // empty.
    EXPECT_EQ(backlog.take_all(), (std::deque<int>{2, 3}));
    EXPECT_EQ(rx.recv(), std::nullopt) << "closed, and nothing left";
    // A default-made backlog tied to no channel just returns nothing.
    EXPECT_TRUE(app::Backlog<int>().take_all().empty());
}

TEST(Channel, DeadlineWaitTimesOutReceivesOrSeesTheClose) {
    auto [tx, rx] = app::make_channel<int>();
    std::optional<int> out;

    const auto start = Clock::now();
    // No value and an open channel, so the wait runs its full 30 ms and reports Timeout.
    EXPECT_EQ(rx.recv_until(start + 30ms, out), app::RecvStatus::Timeout);
    EXPECT_GE(Clock::now() - start, 30ms);

    // Sends at about 20 ms, then drops the only sender at about 40 ms, so the next two waits see a
    // value and then the close well before their 5 s deadlines.
    std::thread late([&tx] {
        std::this_thread::sleep_for(20ms);
        tx.send(7);
        std::this_thread::sleep_for(20ms);
        tx.reset();
    });
    EXPECT_EQ(rx.recv_until(Clock::now() + 5s, out), app::RecvStatus::Value);
    EXPECT_EQ(out, 7);
    EXPECT_EQ(rx.recv_until(Clock::now() + 5s, out), app::RecvStatus::Closed);
    late.join();
}

TEST(Channel, PollingTakesWhatIsQueuedAndTellsAnEmptyQueueFromAClosedChannel) {
    auto [tx, rx] = app::make_channel<int>();
    std::optional<int> out;
    // On an open, empty channel the polling read returns Timeout at once instead of blocking.
    EXPECT_EQ(rx.try_recv(out), app::RecvStatus::Timeout);
    tx.send(1);
    tx.send(2);
    // take_all empties the queue in one step without waiting; a second call finds nothing.
    EXPECT_EQ(rx.take_all(), (std::deque<int>{1, 2}));
    EXPECT_TRUE(rx.take_all().empty());
    tx.send(3);
    tx.reset();
    EXPECT_EQ(rx.try_recv(out), app::RecvStatus::Value);
    EXPECT_EQ(out, 3);
    // Closed is reported only once the queue is empty as well, never while value 3 is still
    // pending.
    EXPECT_EQ(rx.try_recv(out), app::RecvStatus::Closed);
}

TEST(Channel, SendFailsOnceTheReceiverIsGoneAndDropsTheValue) {
    auto [tx, rx] = app::make_channel<std::shared_ptr<int>>();
    auto payload = std::make_shared<int>(1);
    EXPECT_TRUE(tx.send(payload));
    // Dropping the receiver frees the queued values: the copy sent above is released, leaving only
    // the test's own reference.
    rx.reset();
    EXPECT_EQ(payload.use_count(), 1) << "queued values go with the receiver";
    // A send with no receiver returns false and does not keep the copy it was given.
    EXPECT_FALSE(tx.send(payload));
    EXPECT_EQ(payload.use_count(), 1);
}

TEST(Channel, CopiedAndAssignedSendersCountOnce) {
    auto [tx, rx] = app::make_channel<int>();
    app::Sender<int> a = tx;
    app::Sender<int> b;
    // Copy-assign, then move-assign: the move must release b's earlier copy, or a stale count
    // would hold the channel open and the final recv would block forever.
    b = a;
    b = std::move(a);
    // The moved-from sender tests false.
    EXPECT_FALSE(a);
    tx.reset();
    b.send(1);
    EXPECT_EQ(rx.try_recv(), 1);
    b.reset();
    // b was the last live sender, so its reset closes the channel.
    EXPECT_EQ(rx.recv(), std::nullopt);
}

}  // namespace
