#pragma once

#include <windows.h>

namespace viewer {

// Places a dialog of the viewer, before it shows, over the viewer's middle;
// with the viewer hidden or minimised, over the middle of the work area of
// the viewer's monitor. Either way it stays within the work area.
void place_over_viewer(HWND dialog, HWND viewer);

}  // namespace viewer
