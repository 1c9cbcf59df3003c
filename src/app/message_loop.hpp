#pragma once

#include <windows.h>

namespace app {

// Runs the user-interface thread's message loop until WM_QUIT (or a failing
// GetMessageW): the viewer's accelerators and Tab navigation for the viewer
// and its children, everything else translated and dispatched.
void run_message_loop(HWND viewer);

}  // namespace app
