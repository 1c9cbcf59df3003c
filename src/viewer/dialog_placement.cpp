/*
 * Centres a viewer dialog over the viewer's window when it is shown, else over its nearest
 * monitor's work area. Without monitor info, the dialog stays put.
 */
#include "viewer/dialog_placement.hpp"

#include "win/work_area.hpp"

namespace viewer {

void place_over_viewer(HWND dialog, HWND viewer) {
    RECT over{};
    const bool on_screen = ::IsWindowVisible(viewer) && !::IsIconic(viewer) && ::GetWindowRect(viewer, &over);
    if (!on_screen) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (!::GetMonitorInfoW(::MonitorFromWindow(viewer, MONITOR_DEFAULTTONEAREST), &monitor)) return;
        over = monitor.rcWork;
    }
    win::centre_over(dialog, over);
}

}  // namespace viewer
