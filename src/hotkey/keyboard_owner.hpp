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

// Where a hot key pressed while a menu shows was pressed: the window in
// front, unless that is one of this thread's own (the menu or its owner, so
// the user stayed with the menu), which makes it the showing menu's window.
KeyboardOwner hot_key_window_during_menu(const KeyboardOwner& showing);

// Whether the window in front is none or one of this thread's own: nobody
// else has taken the keyboard since this thread's menu took it.
bool front_is_own_or_none();

}  // namespace hotkey
