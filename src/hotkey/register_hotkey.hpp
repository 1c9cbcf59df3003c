#pragma once

#include <optional>
#include <string>

#include <windows.h>

#include "config/config.hpp"
#include "config/shared_config.hpp"

namespace hotkey {

// Registers the pop-up menu's hot key on `window` under its id, from the
// binding as it is now; does not unregister first. The text of a binding
// that cannot be registered: Windows refused it, or a modifier word is not
// one of the four. Nothing when it worked, is off or has an unusable key.
std::optional<std::string> register_popup_hotkey(HWND window, const config::SharedConfig& config);
std::optional<std::string> register_binding(HWND window, const config::Hotkey& hotkey);

}  // namespace hotkey
