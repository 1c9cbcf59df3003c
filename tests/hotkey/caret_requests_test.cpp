/*
 * Tests the exchange between an asker and a caret worker. ask_caret sends a CaretRequest, carrying
 * a reply channel and a deadline, through a CaretWorkerLink. serve_caret_requests loops on the
 * receiving end, calls the finder and replies. A shared atomic busy flag marks a request still in
 * the worker's hands: the asker declines to send while it is set, and the server clears it when it
 * ends. The Worker fixture runs the server on its own thread, and shutting the request sender ends
 * that loop.
 */
#include "hotkey/caret_requests.hpp"

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "support/wait.hpp"

namespace {

using namespace hotkey;
using namespace std::chrono_literals;

// Long enough for a loaded machine; only the late-answer test keeps the real one.
constexpr std::chrono::milliseconds kPatient = 30s;

// A caret worker on a thread of its own with a finder that the test steers.
struct Worker {
    // busy lives in a shared_ptr so that the link given to askers and the serving thread see one
    // flag.
    explicit Worker(std::function<std::optional<ScreenPoint>()> find) : busy(std::make_shared<std::atomic<bool>>(false)) {
        auto [sender, receiver] = app::make_channel<CaretRequest>();
        link = {std::move(sender), busy};
        // The thread reads busy through this; the destructor joins before the members go, so the
        // pointer stays valid for the thread's lifetime.
        thread = std::thread([this, receiver = std::move(receiver), find = std::move(find)]() mutable {
            serve_caret_requests(receiver, *busy, find);
        });
    }
    // Resetting the sender closes the request channel, which lets serve_caret_requests return;
    // only then can join finish.
    ~Worker() {
        link.requests.reset();
        thread.join();
    }
    std::shared_ptr<std::atomic<bool>> busy;
    CaretWorkerLink link;
    std::thread thread;
};

TEST(CaretRequests, AnswersWithTheCaretOrNothing) {
    std::optional<ScreenPoint> caret = ScreenPoint{12, 34};
    Worker worker([&] { return caret; });
    EXPECT_EQ(ask_caret(worker.link, kPatient), (ScreenPoint{12, 34}));
    caret.reset();
    EXPECT_EQ(ask_caret(worker.link, kPatient), std::nullopt);
    // The flag is back to false once an answer has been delivered.
    EXPECT_FALSE(worker.busy->load());
}

TEST(CaretRequests, ALateAnswerIsNotWaitedFor) {
    std::atomic<bool> release{false};
    Worker worker([&] {
        while (!release) std::this_thread::sleep_for(1ms);
        return std::optional<ScreenPoint>(ScreenPoint{1, 1});
    });
    // The finder blocks until release, so the default deadline passes and the asker gets nothing
    // instead of waiting. Once released, the worker finishes on its own and clears busy, which
    // wait_until polls for.
    EXPECT_EQ(ask_caret(worker.link), std::nullopt);
    release = true;
    EXPECT_TRUE(test::wait_until([&] { return !worker.busy->load(); }));
}

TEST(CaretRequests, ABusyWorkerIsNotAsked) {
    std::atomic<int> finds{0};
    Worker worker([&] { return ++finds, std::optional<ScreenPoint>(ScreenPoint{1, 1}); });
    // With busy set, ask_caret returns nothing without sending, so finds reaches only 1, from the
    // second ask.
    worker.busy->store(true);  // an earlier request still in the worker's hands
    EXPECT_EQ(ask_caret(worker.link, kPatient), std::nullopt);
    worker.busy->store(false);
    EXPECT_EQ(ask_caret(worker.link, kPatient), (ScreenPoint{1, 1}));
    EXPECT_EQ(finds, 1);
}

TEST(CaretRequests, StaleRequestsAreDroppedWithoutLookingAndTheEndClearsBusy) {
    auto [sender, receiver] = app::make_channel<CaretRequest>();
    std::atomic<bool> busy{true};
    auto [reply, answers] = app::make_channel<CaretReply>();
    // The deadline is already 1 ms past. The server drops the request without calling the finder,
    // and the reply channel ends unanswered, so recv_until reports Closed.
    sender.send(CaretRequest{std::move(reply), CaretClock::now() - 1ms});
    // The sender is closed before serving, so serve_caret_requests runs on this thread, drains the
    // one request and returns.
    sender.reset();
    int finds = 0;
    serve_caret_requests(receiver, busy, [&] { return ++finds, std::optional<ScreenPoint>(); });
    EXPECT_EQ(finds, 0);
    EXPECT_FALSE(busy);
    std::optional<CaretReply> answer;
    EXPECT_EQ(answers.recv_until(CaretClock::now(), answer), app::RecvStatus::Closed);
}

TEST(CaretRequests, AnEndedWorkerLeavesTheAskerNotBusy) {
    auto [sender, receiver] = app::make_channel<CaretRequest>();
    CaretWorkerLink link{std::move(sender), std::make_shared<std::atomic<bool>>(false)};
    // With the receiver gone, the send fails; ask_caret must still return nothing and not leave
    // busy set.
    receiver.reset();
    EXPECT_EQ(ask_caret(link), std::nullopt);
    EXPECT_FALSE(link.busy->load());
}

}  // namespace
