#pragma once

#include <windows.h>

namespace viewer {

// A shown control's own redraw flag, off while it changes in several steps
// and on again when this goes, so that it is drawn once. A control that is
// not shown is left alone. When let go the whole control, its frame and
// scroll bars included, is drawn again: a control whose flag comes back on
// does not always draw itself, and under Wine the default handling of the
// flag takes the control's visible style while it is off, so that what lay
// around it may have been drawn over it.
class RedrawHeld {
public:
    explicit RedrawHeld(HWND control)
        : control_((::GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE) ? control : nullptr) {
        if (control_) ::SendMessageW(control_, WM_SETREDRAW, FALSE, 0);
    }
    ~RedrawHeld() {
        if (!control_) return;
        ::SendMessageW(control_, WM_SETREDRAW, TRUE, 0);
        ::RedrawWindow(control_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    RedrawHeld(const RedrawHeld&) = delete;
    RedrawHeld& operator=(const RedrawHeld&) = delete;

private:
    HWND control_;
};

}  // namespace viewer
