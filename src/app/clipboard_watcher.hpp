#pragma once

#include <chrono>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <windows.h>

#include "clipboard/clipboard_window.hpp"
#include "clipboard/watch_control.hpp"
#include "clipboard/watcher.hpp"
#include "runtime/channel.hpp"
#include "runtime/thread.hpp"
#include "runtime/work_ledger.hpp"
#include "win/system_error.hpp"

namespace app {

// The clipboard watcher and capture worker as the user-interface thread holds
// them. Releasing it stops both threads (once: a stopped handle does nothing
// more).
struct ClipboardWatcherHandle {
    ClipboardWatcherHandle() = default;
    // Leaves the source empty, so its release stops nothing.
    ClipboardWatcherHandle(ClipboardWatcherHandle&& o) noexcept
        : capture_sender(std::exchange(o.capture_sender, std::nullopt)),
          clipboard_window(std::move(o.clipboard_window)),
          watch_control(std::move(o.watch_control)),
          watcher_window(std::exchange(o.watcher_window, nullptr)),
          watcher_thread(std::exchange(o.watcher_thread, std::nullopt)),
          capture_thread(std::exchange(o.capture_thread, std::nullopt)),
          capture_ledger(std::move(o.capture_ledger)) {}
    ClipboardWatcherHandle& operator=(ClipboardWatcherHandle&&) = delete;
    ~ClipboardWatcherHandle();

    std::optional<Sender<clipboard::CaptureRequest>> capture_sender;
    std::shared_ptr<clipboard::ClipboardWindow> clipboard_window;
    std::shared_ptr<clipboard::WatchControl> watch_control;
    HWND watcher_window = nullptr;
    std::optional<Thread> watcher_thread;
    std::optional<Thread> capture_thread;
    std::shared_ptr<WorkLedger> capture_ledger;  // the capture worker's, for the end
};

// The watcher running, and the receiving end for the capture worker that the
// caller starts next (its thread goes into handle.capture_thread).
struct StartedClipboardWatcher {
    ClipboardWatcherHandle handle;
    Receiver<clipboard::CaptureRequest> capture_requests;
};

// Start-up's part of the clipboard threads: starts the watcher thread, waits
// for its window, and registers the clipboard-format listener when
// `clipboard_watch` is on. The error is the system's, for
// watcher_start_failure_text; the watcher thread is then stopped or let go.
// A watcher thread that cannot start at all is a fault.
std::expected<StartedClipboardWatcher, win::SystemError> start_clipboard_watcher(bool clipboard_watch);

// The error box text of a watcher that could not start.
std::string watcher_start_failure_text(const win::SystemError& error);

// How long a stop outside the end's sequence (a start that fails, the App
// let go) waits for the capture worker, which may be reading a copy that
// another program renders slowly.
inline constexpr std::chrono::milliseconds kCaptureFinishLimit{20000};

// The capture worker given its last request, without waiting: it captures
// at once what waits in the quiet period, and ends.
void ask_capture_to_finish(ClipboardWatcherHandle& handle);

// ask_capture_to_finish, then the capture worker waited for while serving
// sent messages, the listener turned off and the watcher thread stopped
// (the capture opens the clipboard as its window, so the window goes last).
// Neither thread is waited for past the deadline: one still running then is
// let run on, said on standard error. False when the capture worker was.
// A second stop does nothing more.
bool stop_clipboard_watcher(ClipboardWatcherHandle& handle, std::chrono::steady_clock::time_point deadline);
bool stop_clipboard_watcher(ClipboardWatcherHandle& handle);  // kCaptureFinishLimit from now

}  // namespace app
