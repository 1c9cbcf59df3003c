#pragma once

#include <array>
#include <cstdint>

#include "hotkey/paste_keys.hpp"

// A registered hot key swallows its key, so the window in front sees the hot
// key's Alt or Win pressed and let go with nothing in between: a lone Alt
// opens that window's menu bar (which then takes the keys meant for the
// pop-up menu), a lone Win the Start menu. A tap of a key that no keyboard
// has, sent while the modifier is still held, makes its release an ordinary
// one.
namespace hotkey {

// Assigned to no key and to no meaning by Windows.
inline constexpr uint16_t kVkUnassigned = 0xE8;

// Whether a hot key with these modifier bits (WM_HOTKEY's lParam low word,
// RegisterHotKey's MOD_ bits) leaves a lone Alt or Win behind.
bool leaves_lone_modifier(uint32_t modifiers);

// The tap: the unassigned key pressed and let go.
std::array<KeyStroke, 2> modifier_mask();

}  // namespace hotkey
