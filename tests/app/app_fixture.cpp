/*
 * Drains a window's WM_APP_WAKE messages, reporting whether any was posted.
 */
#include "app_fixture.hpp"

#include "runtime/messages.hpp"

namespace app_test {

bool take_wake(HWND window) {
    bool woke = false;
    MSG msg;
    while (::PeekMessageW(&msg, window, app::WM_APP_WAKE, app::WM_APP_WAKE, PM_REMOVE)) woke = true;
    return woke;
}

}  // namespace app_test
