#include "win/work_area.hpp"

namespace win {
namespace {

// The start of a span of `size` pushed into [low, high): the far end first,
// then the near end, which wins when the span is the longer one.
LONG fit_span(LONG start, LONG size, LONG low, LONG high) {
    if (start + size > high) start = high - size;
    if (start < low) start = low;
    return start;
}

}  // namespace

void move_into_work_area(HWND window) {
    RECT r{};
    if (!::GetWindowRect(window, &r)) return;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) return;
    const RECT& work = monitor.rcWork;
    const LONG x = fit_span(r.left, r.right - r.left, work.left, work.right);
    const LONG y = fit_span(r.top, r.bottom - r.top, work.top, work.bottom);
    if (x != r.left || y != r.top)
        ::SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace win
