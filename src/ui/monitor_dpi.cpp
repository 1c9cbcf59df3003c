/*
 * Reads the effective DPI of the monitor nearest a screen point, with 96 when there is no monitor,
 * the call fails, or it gives zero. Only the x value is used.
 */
#include "ui/monitor_dpi.hpp"

#include <shellscalingapi.h>

namespace ui {

std::uint32_t dpi_at_point(POINT point) {
    UINT x = 0;
    UINT y = 0;
    HMONITOR monitor = ::MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST);
    if (!monitor || FAILED(::GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y)) || x == 0) return 96;
    return x;
}

}  // namespace ui
