#pragma once

#include <windows.h>

namespace viewer {

// A shown control's own redraw flag, off while it changes in several steps
// and on again when this goes, so that it is drawn once. A control that is
// not shown is left alone. `repaint`: the whole control is drawn again when
// let go, its frame, scroll bars and children with it (a text box does not
// draw itself when its flag comes back on, and under Wine the default
// handling of the flag takes the control's visible style while it is off,
// so that what lies around it may have been drawn over it).
class RedrawHeld {
public:
    RedrawHeld(HWND control, bool repaint)
        : control_((::GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE) ? control : nullptr), repaint_(repaint) {
        if (control_) ::SendMessageW(control_, WM_SETREDRAW, FALSE, 0);
    }
    ~RedrawHeld() {
        if (!control_) return;
        ::SendMessageW(control_, WM_SETREDRAW, TRUE, 0);
        if (repaint_) ::RedrawWindow(control_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    RedrawHeld(const RedrawHeld&) = delete;
    RedrawHeld& operator=(const RedrawHeld&) = delete;

private:
    HWND control_;
    bool repaint_;
};

}  // namespace viewer
