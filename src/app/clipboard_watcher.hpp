#pragma once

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
          capture_thread(std::exchange(o.capture_thread, std::nullopt)) {}
    ClipboardWatcherHandle& operator=(ClipboardWatcherHandle&&) = delete;
    ~ClipboardWatcherHandle();

    std::optional<Sender<clipboard::CaptureRequest>> capture_sender;
    std::shared_ptr<clipboard::ClipboardWindow> clipboard_window;
    std::shared_ptr<clipboard::WatchControl> watch_control;
    HWND watcher_window = nullptr;
    std::optional<Thread> watcher_thread;
    std::optional<Thread> capture_thread;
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

// Listener off, watcher thread stopped (which releases the window's capture
// sender), the handle's own sender released (closing the capture channel),
// then the capture worker waited for while serving sent messages.
void stop_clipboard_watcher(ClipboardWatcherHandle& handle);

}  // namespace app
