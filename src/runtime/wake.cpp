/*
 * Wakes the viewer by posting WM_APP_WAKE, which returns without waiting for the message to be
 * handled.
 */
#include "runtime/wake.hpp"

#include "runtime/messages.hpp"

namespace app {

void post_wake(HWND viewer) { ::PostMessageW(viewer, WM_APP_WAKE, 0, 0); }

WakeCallback wake_callback(HWND viewer) {
    return [viewer] { post_wake(viewer); };
}

}  // namespace app
