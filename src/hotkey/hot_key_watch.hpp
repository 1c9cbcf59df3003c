#pragma once

#include <cstdint>

#include "hotkey/binding.hpp"

// What the keyboard hook keeps of the keys it sees, on its own thread, to
// tell a held hot key's repeats from a new press and to mask the lone Alt or
// Win that the hot key leaves behind (see modifier_mask.hpp). The mask must
// reach the system before the modifier's release, in order with the keys:
// sent when the hot-key thread gets round to the hot key, it comes after the
// release of a quick hand.
namespace hotkey {

struct HotKeyWatch {
    uint8_t held_sides = 0;    // left and right Shift, Ctrl, Alt and Win held now
    bool key_down = false;     // the hot key's key, since the hot key fired
    bool mask_due = false;     // fired with Alt or Win held, and not yet let go
    uint32_t presses = 0;      // new presses of the hot key; its repeats are not counted
    uint32_t key_time = 0;     // event time of the hot key's last press or repeat
    friend bool operator==(const HotKeyWatch&, const HotKeyWatch&) = default;
};

enum class KeyVerdict {
    Pass,
    // A release of Alt or Win after the hot key: the mask goes first, then
    // this release.
    MaskFirst,
};

// The longest a keyboard waits before it repeats a held key (and between
// repeats): a press that comes later than this after the last one is a new
// press, even when the release between them never reached the hook (Wine
// drops a release that comes to a window that has gone).
inline constexpr uint32_t kRepeatWithinMs = 1000;

// One key event that the program did not send itself, with its unfolded
// virtual key (left and right modifiers apart) and its event time in
// milliseconds. `hot_key` is the registered combination; a virtual key of 0
// watches none.
KeyVerdict watch_key(HotKeyWatch& watch, const HotkeyBinding& hot_key, uint32_t virtual_key, bool released,
                     uint32_t time);

}  // namespace hotkey
