#pragma once

#include <windows.h>

namespace win {

// Moves a top-level window, keeping its size, so that it lies within the
// work area of the monitor it is (mostly) on; a window larger than the work
// area keeps its top-left corner, with the caption, inside it. Failures
// leave the window where it is.
void move_into_work_area(HWND window);

// Moves a top-level window, keeping its size, so that its middle is the
// middle of `over` (screen coordinates), then into the work area as above.
void centre_over(HWND window, const RECT& over);

}  // namespace win
