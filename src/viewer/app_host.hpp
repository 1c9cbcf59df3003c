#pragma once

#include <windows.h>

namespace viewer {

// What the viewer asks of the application. The viewer's window procedure
// calls these on the user-interface thread with its own window; the
// application implements them, and tests drive the real window with a fake.
// The operations keep the application's slot order; the ones for the tree,
// the list, the menus and renaming join them with those parts of the viewer.
class AppHost {
public:
    virtual ~AppHost() = default;

    // WM_APP_WAKE: everything other threads left for the user interface.
    virtual void process_pending(HWND viewer) = 0;
    // WM_CLOSE.
    virtual void close_requested(HWND viewer) = 0;
    // The viewer became visible.
    virtual void viewer_shown(HWND viewer) = 0;
    // The viewer was hidden.
    virtual void viewer_hidden(HWND viewer) = 0;
    // The viewer moved to another DPI and has its new resources.
    virtual void dpi_changed(HWND viewer) = 0;
    // Windows ends the session (WM_ENDSESSION with wParam TRUE).
    virtual void session_ending(HWND viewer) = 0;
};

}  // namespace viewer
