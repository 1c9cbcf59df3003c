/*
 * Places top-level windows in screen coordinates with the span arithmetic of span_placement, each
 * axis on its own, and calls SetWindowPos only when the position changes.
 */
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
    // Widths are taken in 64 bits; with a work area of [0, 1920), a 400-wide window at 1800 moves
    // to 1520, and a 2000-wide one moves to 0.
    const auto x = static_cast<LONG>(place_span(r.left, int64_t{r.right} - r.left, work.left, work.right));
    const auto y = static_cast<LONG>(place_span(r.top, int64_t{r.bottom} - r.top, work.top, work.bottom));
    if (x != r.left || y != r.top)
        ::SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void centre_over(HWND window, const RECT& over) {
    RECT r{};
    if (!::GetWindowRect(window, &r)) return;
    const auto x = static_cast<LONG>(centred_start(over.left, int64_t{over.right} - over.left, int64_t{r.right} - r.left));
    const auto y = static_cast<LONG>(centred_start(over.top, int64_t{over.bottom} - over.top, int64_t{r.bottom} - r.top));
    if (x != r.left || y != r.top)
        ::SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Centring may carry the window past its monitor's work area, so it is placed again
    // afterwards.
    move_into_work_area(window);
}

}  // namespace win
