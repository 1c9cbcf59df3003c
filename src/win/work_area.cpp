#include "win/work_area.hpp"

#include "win/span_placement.hpp"

namespace win {

void move_into_work_area(HWND window) {
    RECT r{};
    if (!::GetWindowRect(window, &r)) return;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) return;
    const RECT& work = monitor.rcWork;
    const auto x = static_cast<LONG>(place_span(r.left, int64_t{r.right} - r.left, work.left, work.right));
    const auto y = static_cast<LONG>(place_span(r.top, int64_t{r.bottom} - r.top, work.top, work.bottom));
    if (x != r.left || y != r.top)
        ::SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace win
