#pragma once

#include <windows.h>

#include "runtime/notice_queue.hpp"

namespace app {

// Posts WM_APP_WAKE to the viewer; a failed post is ignored.
void post_wake(HWND viewer);

// The wake callback that notice sinks and channels' senders call. The user
// interface makes it; workers get the callback, never the window.
WakeCallback wake_callback(HWND viewer);

}  // namespace app
