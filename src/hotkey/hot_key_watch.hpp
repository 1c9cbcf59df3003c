#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "hotkey/binding.hpp"

// What the keyboard hook keeps of the keys it sees, on its own thread, to
// tell a held hot key's repeats from a new press and to mask the lone Alt or
// Win that the hot key leaves behind (see modifier_mask.hpp). The mask must
// reach the system before the modifier's release, in order with the keys:
// sent when the hot-key thread gets round to the hot key, it comes after the
// release of a quick hand.
//
// The hook does not see every key: keys let go on the secure desktop (Win+L,
// Ctrl+Alt+Del) never reach it. So it keeps no account of which keys are
// held; each event comes with Windows' own key state just before it, which
// has every release.
namespace hotkey {

// The side keys of the modifiers, in the order of their bits in
// KeysHeld::sides: left and right Shift, Ctrl, Alt and Win.
inline constexpr std::array<uint32_t, 8> kModifierSideKeys = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0x5B, 0x5C};

// Keys held as Windows has them just before an event.
struct KeysHeld {
    uint8_t sides = 0;      // a bit for each of kModifierSideKeys
    bool key_down = false;  // the hot key's key
    friend bool operator==(const KeysHeld&, const KeysHeld&) = default;
};

// The modifier bits (RegisterHotKey's) of the sides held.
uint32_t held_modifiers(uint8_t sides);
// Whether Alt or Win is among the sides held.
bool alt_or_win_held(uint8_t sides);

struct HotKeyWatch {
    bool mask_due = false;             // fired with Alt or Win held, and not yet let go
    std::optional<uint32_t> key_time;  // event time of the hot key's key's last press or repeat
    friend bool operator==(const HotKeyWatch&, const HotKeyWatch&) = default;
};

enum class KeyVerdict {
    Pass,
    // A release of Alt or Win after the hot key: the mask goes first, then
    // this release.
    MaskFirst,
};

struct KeySeen {
    KeyVerdict verdict = KeyVerdict::Pass;
    bool new_press = false;  // the hot key's key pressed anew, not repeated while held
    // The hot key's key pressed, anew or repeated, with exactly its modifiers
    // held: the press that Windows makes the hot key of.
    bool hot_key_press = false;
    friend bool operator==(const KeySeen&, const KeySeen&) = default;
};

// The longest a keyboard waits before it repeats a held key (and between
// repeats): a press that comes later than this after the last one is a new
// press, even when Windows' key state still has the key down (Wine drops a
// release that comes to a window that has gone, from its key state too).
inline constexpr uint32_t kRepeatWithinMs = 1000;

// One key event that the program did not send itself, with its unfolded
// virtual key (left and right modifiers apart), its event time in
// milliseconds, and the keys held just before it. `hot_key` is the
// registered combination; a virtual key of 0 watches none.
KeySeen watch_key(HotKeyWatch& watch, const HotkeyBinding& hot_key, uint32_t virtual_key, bool released,
                  uint32_t time, KeysHeld before);

}  // namespace hotkey
