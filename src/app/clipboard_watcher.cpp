/*
 * Starts and stops the clipboard watcher thread and holds it with the capture worker in one
 * handle. At start the user-interface thread waits for the watcher's window. It registers the
 * format listener when asked to, then fills the handle with the shared window, watch control and
 * capture sender. The stop runs in a fixed order: the last capture request, the worker's end, the
 * listener off, the watcher window closed. Each held part is cleared as it is used.
 */
#include "app/clipboard_watcher.hpp"

#include <fmt/format.h>

#include "clipboard/write_error.hpp"
#include "runtime/messages.hpp"
#include "runtime/panic.hpp"
#include "runtime/window_thread.hpp"
#include "utf/stderr_line.hpp"
#include "win/system_error.hpp"

namespace app {

ClipboardWatcherHandle::~ClipboardWatcherHandle() { stop_clipboard_watcher(*this); }

std::expected<StartedClipboardWatcher, win::SystemError> start_clipboard_watcher(bool clipboard_watch) {
    // The watcher thread gets a copy of capture_tx and the handle keeps the original, so
    // ask_capture_to_finish can still send directly when no post reaches the watcher.
    auto [capture_tx, capture_rx] = make_channel<clipboard::CaptureRequest>();
    auto [reply_tx, reply_rx] = make_channel<clipboard::WatcherReply>();

    auto thread = start_thread("", [capture = capture_tx, reply = std::move(reply_tx)]() mutable {
        clipboard::run_watcher_thread(std::move(capture), std::move(reply));
    });
    if (!thread) panic(fmt::format("クリップボードの監視スレッドを起動できない（{}）", thread.error().code()));

    const auto reply = wait_start_reply(reply_rx, *thread);
    if (!reply) return std::unexpected(reply.error());
    HWND window = *reply;

    // The error is read before stop_window_thread, so that calls made while stopping cannot
    // replace the failure being reported.
    if (clipboard_watch && !::AddClipboardFormatListener(window)) {
        const auto error = win::SystemError::last();
        stop_window_thread(window, WM_WATCHER_CLOSE, *thread);
        return std::unexpected(error);
    }

    StartedClipboardWatcher started;
    started.handle.capture_sender = std::move(capture_tx);
    started.handle.clipboard_window = std::make_shared<clipboard::ClipboardWindow>();
    started.handle.clipboard_window->window = window;
    started.handle.watch_control = std::make_shared<clipboard::WatchControl>();
    // The flag starts equal to whether the listener was registered above.
    started.handle.watch_control->watching = std::make_shared<std::atomic<bool>>(clipboard_watch);
    started.handle.watch_control->window = window;
    started.handle.watcher_window = window;
    started.handle.watcher_thread = std::move(*thread);
    started.capture_requests = std::move(capture_rx);
    return started;
}

std::string watcher_start_failure_text(const win::SystemError& error) {
    return fmt::format("クリップボードの監視を始められないため、終了します。\n\n{}",
                       clipboard::ClipboardWriteError{clipboard::ClipboardWriteError::Kind::CannotUse, error});
}

void ask_capture_to_finish(ClipboardWatcherHandle& handle) {
    // Through the watcher window, so that a change it has been told of
    // a moment ago reaches the worker first.
    const bool posted =
        handle.watcher_thread && ::PostMessageW(handle.watcher_window, WM_WATCHER_LAST_REQUEST, 0, 0) != FALSE;
    if (!posted && handle.capture_sender) handle.capture_sender->send(clipboard::CaptureRequest{nullptr, true});
    handle.capture_sender.reset();
}

bool stop_clipboard_watcher(ClipboardWatcherHandle& handle, std::chrono::steady_clock::time_point deadline) {
    ask_capture_to_finish(handle);
    bool finished = true;
    if (handle.capture_thread) {
        auto thread = std::move(*handle.capture_thread);
        handle.capture_thread.reset();
        // A worker still running at the deadline is detached, and the stop reports false.
        if (!wait_for_thread_until(thread, deadline)) {
            finished = false;
            utf::write_stderr_line("クリップボードの取り込みが待てる時間のうちに終わらないため、待たずに終了します");
            thread.detach();
        }
    }
    // The listener goes off only after the worker has ended, since the capture opens the clipboard
    // as the watcher's window.
    if (handle.watch_control) clipboard::set_watching(*handle.watch_control, false);
    if (handle.watcher_thread) {
        auto thread = std::move(*handle.watcher_thread);
        handle.watcher_thread.reset();
        if (!stop_window_thread(handle.watcher_window, WM_WATCHER_CLOSE, thread, deadline)) {
            utf::write_stderr_line("クリップボードの監視スレッドが待てる時間のうちに終わらないため、待たずに終了します");
            thread.detach();
        }
    }
    // Only the handle's references are released; the worker's context holds its own.
    handle.clipboard_window.reset();
    handle.watch_control.reset();
    return finished;
}

bool stop_clipboard_watcher(ClipboardWatcherHandle& handle) {
    // With kCaptureFinishLimit of 20000 ms, both waits share one deadline, so the stop waits about
    // 20 s at most in all.
    return stop_clipboard_watcher(handle, std::chrono::steady_clock::now() + kCaptureFinishLimit);
}

}  // namespace app
