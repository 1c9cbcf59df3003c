#pragma once

#include <optional>

#include <windows.h>

#include "hotkey/placement.hpp"

namespace hotkey {

// Where the keyboard was when the menu was asked for: the window in front,
// its focused window, and its text caret when its thread shows one.
struct KeyboardOwner {
    HWND foreground = nullptr;
    HWND focus = nullptr;
    std::optional<ScreenPoint> caret;
};

// Reads the focus and caret of the thread in front, attached to its input
// for the moment; the calling thread's own window gives no caret.
KeyboardOwner remember_keyboard();

}  // namespace hotkey
