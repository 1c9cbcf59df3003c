#pragma once

#include <expected>

#include <windows.h>

#include "runtime/channel.hpp"
#include "win/system_error.hpp"

namespace clipboard {

// A clipboard change for the capture worker, with the window that was in the
// foreground when it was reported (null for the request made at start-up).
struct CaptureRequest {
    HWND window = nullptr;
    // Shut-down's last request: what waits in the quiet period is captured
    // now, and the worker ends. The watcher window, whose window owns every
    // clipboard opening, still exists until then.
    bool last = false;
};

// The watcher window, or the error that kept it from being made.
using WatcherReply = std::expected<HWND, win::SystemError>;

inline constexpr wchar_t watcher_class_name[] = L"TAVIN_ClipboardWatcher";

// Body of the watcher thread: makes the message-only window that turns every
// clipboard change into a CaptureRequest, replies with it (or the error), and
// runs the thread's message loop until the window is destroyed, which also
// gives up the window's capture sender.
void run_watcher_thread(app::Sender<CaptureRequest> capture, app::Sender<WatcherReply> reply);

}  // namespace clipboard
