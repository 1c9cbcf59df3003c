#include "hotkey/hot_key_watch.hpp"

#include "hotkey/double_press.hpp"
#include "hotkey/modifier_mask.hpp"

namespace hotkey {

namespace {

// Bits of KeysHeld::sides, in the order of kModifierSideKeys.
constexpr uint8_t kShiftSides = 0x03, kControlSides = 0x0C, kAltSides = 0x30, kWinSides = 0xC0;

// The side bit of a modifier key; 0 for other keys. The plain codes, which
// other programs may send, count as the left key.
uint8_t modifier_side(uint32_t virtual_key) {
    if (virtual_key == kVkShift) return 0x01;
    if (virtual_key == kVkControl) return 0x04;
    if (virtual_key == kVkMenu) return 0x10;
    for (size_t bit = 0; bit < kModifierSideKeys.size(); ++bit) {
        if (kModifierSideKeys[bit] == virtual_key) return static_cast<uint8_t>(1u << bit);
    }
    return 0;
}

}  // namespace

uint32_t held_modifiers(uint8_t sides) {
    uint32_t modifiers = 0;
    if (sides & kAltSides) modifiers |= kModAlt;
    if (sides & kControlSides) modifiers |= kModControl;
    if (sides & kShiftSides) modifiers |= kModShift;
    if (sides & kWinSides) modifiers |= kModWin;
    return modifiers;
}

bool alt_or_win_held(uint8_t sides) { return (sides & (kAltSides | kWinSides)) != 0; }

KeySeen watch_key(HotKeyWatch& watch, const HotkeyBinding& hot_key, uint32_t virtual_key, bool released,
                  uint32_t time, KeysHeld before) {
    // Alt and Win were let go where the hook did not see it: the next lone
    // tap of either is the user's own.
    if (watch.mask_due && !alt_or_win_held(before.sides)) watch.mask_due = false;
    if (const uint8_t side = modifier_side(virtual_key)) {
        // One mask before the first release serves both Alt and Win: neither
        // is lone once another key came between its press and its release.
        if (released && watch.mask_due && alt_or_win_held(side)) {
            watch.mask_due = false;
            return {KeyVerdict::MaskFirst};
        }
        return {};
    }
    if (hot_key.virtual_key == 0 || virtual_key != hot_key.virtual_key || released) return {};
    // Unsigned subtraction keeps the interval right across the wrap of the
    // millisecond count.
    const bool repeat = before.key_down && !(watch.key_time && time - *watch.key_time > kRepeatWithinMs);
    watch.key_time = time;
    // Windows fires a hot key only with exactly its modifiers held.
    const bool hot_key_press = held_modifiers(before.sides) == hot_key.modifiers;
    if (hot_key_press && leaves_lone_modifier(hot_key.modifiers)) watch.mask_due = true;
    return {KeyVerdict::Pass, !repeat, hot_key_press};
}

}  // namespace hotkey
