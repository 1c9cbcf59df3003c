/*
 * Runs the clipboard watcher on its own thread and checks its window, its capture requests and its
 * shutdown. SetUp makes a capture channel and a reply channel, starts the thread with both
 * senders, and waits for the reply carrying the watcher's window handle. Tests then drive that
 * window through set_watching and stop it with stop_window_thread and WM_WATCHER_CLOSE, which
 * TearDown also does if a test has not.
 */
#include "clipboard/watcher.hpp"

#include <chrono>

#include <gtest/gtest.h>

#include "clipboard/watch_control.hpp"
#include "clipboard_fixture.hpp"
#include "runtime/messages.hpp"
#include "runtime/thread.hpp"
#include "runtime/window_thread.hpp"
#include "support/wait.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct WatcherTest : ::testing::Test {
    app::Receiver<clipboard::CaptureRequest> requests;
    app::Thread thread;
    HWND window = nullptr;
    test::OwnerWindow owner;

    void SetUp() override {
        auto [capture_tx, capture_rx] = app::make_channel<clipboard::CaptureRequest>();
        auto [reply_tx, reply_rx] = app::make_channel<clipboard::WatcherReply>();
        requests = std::move(capture_rx);
        auto started = app::start_thread("tavin-watcher-test", [c = std::move(capture_tx), r = std::move(reply_tx)]() mutable {
            clipboard::run_watcher_thread(std::move(c), std::move(r));
        });
        ASSERT_TRUE(started);
        thread = std::move(*started);
        // The reply is checked twice: the outer optional for a value having arrived, and the inner
        // one for the thread's start-up result, whose value is the window.
        auto reply = reply_rx.recv();
        ASSERT_TRUE(reply && *reply);
        window = **reply;
    }

    void TearDown() override {
        // A test that already stopped the thread leaves it unjoinable, so it is not stopped a
        // second time.
        if (thread.joinable()) app::stop_window_thread(window, app::WM_WATCHER_CLOSE, thread);
    }

    void copy_text(const wchar_t* text) {
        test::raw_write(owner.get(), {{CF_UNICODETEXT, test::utf16_bytes(text)}});
    }

    // Whether a request comes within the period: a deadline where one must
    // come, a while where none may.
    bool request_within(std::chrono::milliseconds period) {
        std::optional<clipboard::CaptureRequest> out;
        // Only RecvStatus::Value counts; a timeout and a closed channel both give false.
        return requests.recv_until(Clock::now() + period, out) == app::RecvStatus::Value;
    }
};

TEST_F(WatcherTest, IsAMessageOnlyWindowOfItsClass) {
    wchar_t cls[64] = {};
    ::GetClassNameW(window, cls, 64);
    EXPECT_STREQ(cls, L"TAVIN_ClipboardWatcher");
    EXPECT_EQ(::FindWindowExW(HWND_MESSAGE, nullptr, L"TAVIN_ClipboardWatcher", nullptr), window);
    // The window belongs to the watcher thread, not the test thread.
    EXPECT_NE(::GetWindowThreadProcessId(window, nullptr), ::GetCurrentThreadId());
}

TEST_F(WatcherTest, ListenerSwitchesCaptureRequestsOnAndOff) {
    // The flag starts false, so copies go unreported until set_watching turns listening on.
    clipboard::WatchControl control{std::make_shared<std::atomic<bool>>(false), window};

    copy_text(L"unwatched");
    EXPECT_FALSE(request_within(300ms));

    ASSERT_TRUE(clipboard::set_watching(control, true));
    EXPECT_TRUE(control.watching->load());
    // Setting the state it already has still reports success.
    EXPECT_TRUE(clipboard::set_watching(control, true)) << "no change, no call";
    copy_text(L"watched");
    EXPECT_TRUE(request_within(test::kDeadline));

    ASSERT_TRUE(clipboard::set_watching(control, false));
    EXPECT_FALSE(control.watching->load());
    copy_text(L"unwatched again");
    EXPECT_FALSE(request_within(300ms));
}

TEST_F(WatcherTest, ClosingEndsTheThreadAndClosesTheCaptureChannel) {
    app::stop_window_thread(window, app::WM_WATCHER_CLOSE, thread);
    EXPECT_FALSE(thread.joinable());
    EXPECT_FALSE(::IsWindow(window));
    std::optional<clipboard::CaptureRequest> out;
    // Ending the watcher thread drops the capture sender, so the receiver reports Closed instead
    // of timing out.
    EXPECT_EQ(requests.recv_until(Clock::now() + test::kDeadline, out), app::RecvStatus::Closed);
}

TEST_F(WatcherTest, SwitchingAWindowThatIsGoneFailsAndKeepsTheFlag) {
    clipboard::WatchControl control{std::make_shared<std::atomic<bool>>(false), window};
    app::stop_window_thread(window, app::WM_WATCHER_CLOSE, thread);
    // With the window destroyed the switch fails and the shared flag keeps its old value, false.
    EXPECT_FALSE(clipboard::set_watching(control, true));
    EXPECT_FALSE(control.watching->load());
}

}  // namespace
