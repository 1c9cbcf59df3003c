#pragma once

#include <windows.h>

#include "app/notice_queue.hpp"

namespace app {

// Posts WM_APP_WAKE to the viewer; a failed post is ignored.
void post_wake(HWND viewer);

// The wake callback that notice sinks and channels' senders call.
WakeCallback wake_callback(HWND viewer);

}  // namespace app
