#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

#include "hotkey/hotkey_state.hpp"

// The hot key and the keyboard hook made to follow the settings, at start
// and whenever the settings change while the program runs.
namespace hotkey {

// Registers the hot key again from the current settings (dropping the old
// registration first), and starts, keeps or stops the keyboard hook. The
// texts of what failed, in order.
std::vector<std::string> apply_hotkey_settings(HWND window, HotkeyState& state);

// The live apply: the texts go to standard error and, with the settings
// generation, to the application as an apply report (sent even when empty).
void reapply_settings(HWND window, HotkeyState& state, uint64_t generation);

// Stops a running hook and forgets a half-counted double press.
void stop_key_hook(HWND window, HotkeyState& state);

// Sets the hook again from the current settings, with a new generation and
// nothing believed of the keys held: after a hook Windows removed, or keys
// let go where no hook sees them. The text of a hook that could not be set.
std::optional<std::string> restart_key_hook(HWND window, HotkeyState& state);

}  // namespace hotkey
