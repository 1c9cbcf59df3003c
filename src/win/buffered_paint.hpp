#pragma once

#include <windows.h>

#include <functional>

namespace win {

// Answers WM_PAINT by drawing the whole client area into memory first and
// putting it on the window in one copy: under Wine the window's pixels reach
// the screen whenever any thread of the program waits for a message, so a
// background filled and then drawn over in two steps can show filled and
// empty for a moment. `draw` draws the client rectangle it is given.
void paint_buffered(HWND window, const std::function<void(HDC dc, const RECT& client)>& draw);

}  // namespace win
