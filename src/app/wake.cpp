/*
 * Builds the wake-ups that other threads call to post WM_APP_WAKE to the viewer.
 */
#include "app/wake.hpp"

#include "app/messages.hpp"

namespace app {

void post_wake(HWND viewer) { ::PostMessageW(viewer, WM_APP_WAKE, 0, 0); }

WakeCallback wake_callback(HWND viewer) {
    return [viewer] { post_wake(viewer); };
}

}  // namespace app
