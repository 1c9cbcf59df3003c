/*
 * These tests cover starting and stopping the clipboard watcher. Starting it gives a handle with a
 * watcher window, a shared watching flag and a channel of capture requests, whose requests only
 * come while the flag is set; a counting thread here takes the worker's place on that channel.
 * Stopping clears the flag, destroys the window, sends a last request and empties both thread
 * slots, while serving messages sent to the stopping thread. Dropping the handle stops the watcher
 * just the same, and the failure text embeds the error code.
 */
#include "app/clipboard_watcher.hpp"

#include <atomic>
#include <chrono>
#include <cstring>

#include <gtest/gtest.h>

#include "runtime/ping_window.hpp"
#include "support/wait.hpp"
#include "win/unique.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

void copy_text(HWND owner, const wchar_t* text) {
    ASSERT_TRUE(test::wait_until([&] { return ::OpenClipboard(owner) != FALSE; }));
    ::EmptyClipboard();
    // The size includes the terminating null: for "ab" it is 3 × 2 = 6 bytes.
    const size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(::GlobalLock(block), text, bytes);
    ::GlobalUnlock(block);
    ::SetClipboardData(CF_UNICODETEXT, block);
    ::CloseClipboard();
}

// Stands in for the capture worker: counts requests until its last one
// (or the channel closes), then sends a message to a window of the stopping thread, which
// that thread must serve while it waits.
app::Thread start_counting_worker(app::Receiver<clipboard::CaptureRequest> requests, std::atomic<int>& count,
                                  HWND notify) {
    // Counts until a request marked last arrives or recv comes back empty, then sends a message to
    // notify. SendMessageW blocks until notify's thread handles it, so a stop that waited without
    // serving messages would not finish.
    auto thread = app::start_thread("", [rx = std::make_shared<decltype(requests)>(std::move(requests)), &count, notify] {
        for (auto request = rx->recv(); request && !request->last; request = rx->recv()) ++count;
        if (notify) ::SendMessageW(notify, test::ping_message, 0, 0);
    });
    EXPECT_TRUE(thread);
    return std::move(*thread);
}

TEST(ClipboardWatcher, StartsWatchingAndStopsBothThreadsInOrder) {
    win::OwnedWindow ping(test::make_ping_window());
    test::reset_pings();
    // true starts with watching on; own_sequence starts at 0.
    auto started = app::start_clipboard_watcher(true);
    ASSERT_TRUE(started) << started.error();
    auto& handle = started->handle;
    EXPECT_TRUE(handle.watch_control->watching->load());
    EXPECT_EQ(handle.clipboard_window->window, handle.watcher_window);
    EXPECT_EQ(handle.clipboard_window->own_sequence.load(), 0u);

    std::atomic<int> requests{0};
    handle.capture_thread = start_counting_worker(std::move(started->capture_requests), requests, ping.get());

    copy_text(ping.get(), L"watched");
    EXPECT_TRUE(test::wait_until([&] { return requests > 0; }));

    const auto watching = handle.watch_control->watching;
    const HWND window = handle.watcher_window;
    // After the stop: the flag is false, the window is destroyed, both thread slots are empty, and
    // the worker's ping was handled exactly once.
    app::stop_clipboard_watcher(handle);
    EXPECT_FALSE(watching->load());
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_FALSE(handle.capture_thread);
    EXPECT_FALSE(handle.watcher_thread);
    EXPECT_EQ(test::pings(), 1) << "the worker's message was served during the wait";

    app::stop_clipboard_watcher(handle);  // a second stop does nothing
}

TEST(ClipboardWatcher, WithoutWatchingNoRequestIsSent) {
    auto started = app::start_clipboard_watcher(false);
    ASSERT_TRUE(started);
    EXPECT_FALSE(started->handle.watch_control->watching->load());
    win::OwnedWindow owner(test::make_ping_window());
    copy_text(owner.get(), L"not watched");
    std::optional<clipboard::CaptureRequest> out;
    // Nothing arrives within 300 ms when watching is off, though the clipboard changed.
    EXPECT_EQ(started->capture_requests.recv_until(Clock::now() + 300ms, out), app::RecvStatus::Timeout);
    // Released without an explicit stop: the handle stops the watcher itself
    // (the worker's last request first), and the channel closes.
    { auto handle = std::move(started->handle); }
    // Dropping the handle first sends a request marked last, then closes the channel.
    ASSERT_EQ(started->capture_requests.recv_until(Clock::now() + test::kDeadline, out), app::RecvStatus::Value);
    EXPECT_TRUE(out->last);
    EXPECT_EQ(started->capture_requests.recv_until(Clock::now() + test::kDeadline, out), app::RecvStatus::Closed);
}

TEST(ClipboardWatcher, StartFailureText) {
    // The text is built from an HRESULT, and the code shows at its end in hexadecimal, in
    // parentheses.
    const auto text = app::watcher_start_failure_text(win::SystemError::from_hresult(static_cast<int32_t>(0x80070005)));
    EXPECT_TRUE(text.starts_with("クリップボードの監視を始められないため、終了します。\n\nクリップボードを使えません（")) << text;
    EXPECT_TRUE(text.ends_with("(0x80070005)）")) << text;
}

}  // namespace
