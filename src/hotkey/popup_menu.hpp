#pragma once

#include <windows.h>

#include "hotkey/hotkey_state.hpp"

namespace hotkey {

// One showing of the pop-up menu, from the key press to the paste: where the
// keyboard was, the content copied from the store, the place (caret, UI
// Automation's caret or the mouse), the owner-drawn menu tracked with the
// hot-key window as owner, and the chosen entry written and pasted. Returns
// when all is done; the caller keeps `menu_showing` set meanwhile.
void show_popup_menu(HWND window, HotkeyState& state, bool from_key, MenuKind kind);

}  // namespace hotkey
