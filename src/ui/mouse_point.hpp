#pragma once

#include <windows.h>
#include <windowsx.h>

namespace ui {

// The point a mouse or context-menu message carries, with the signed
// coordinates of a second monitor to the left or above (LOWORD would lose
// the sign). A context menu asked for by the keyboard carries (-1, -1).
inline POINT point_of(LPARAM lparam) { return {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}; }

}  // namespace ui
