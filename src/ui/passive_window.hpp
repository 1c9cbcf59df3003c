#pragma once

#include <optional>

#include <windows.h>

namespace ui {

// The answers of a window that shows something under the mouse without ever
// taking the focus or a click (a tooltip, a drag image): it is not activated
// and hit tests pass through it. Nothing for other messages.
inline std::optional<LRESULT> passive_window_answer(UINT message) {
    if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    if (message == WM_NCHITTEST) return HTTRANSPARENT;
    return std::nullopt;
}

}  // namespace ui
