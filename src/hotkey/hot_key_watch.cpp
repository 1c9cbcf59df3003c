#include "hotkey/hot_key_watch.hpp"

#include "hotkey/double_press.hpp"
#include "hotkey/modifier_mask.hpp"

namespace hotkey {

namespace {

// Bits of HotKeyWatch::held_sides.
constexpr uint8_t kShiftSides = 0x03, kControlSides = 0x0C, kAltSides = 0x30, kWinSides = 0xC0;

// The side bit of a modifier key; 0 for other keys. The plain codes, which
// other programs may send, count as the left key.
uint8_t modifier_side(uint32_t virtual_key) {
    switch (virtual_key) {
    case kVkShift:
    case 0xA0:  // VK_LSHIFT
        return 0x01;
    case 0xA1:  // VK_RSHIFT
        return 0x02;
    case kVkControl:
    case 0xA2:  // VK_LCONTROL
        return 0x04;
    case 0xA3:  // VK_RCONTROL
        return 0x08;
    case kVkMenu:
    case 0xA4:  // VK_LMENU
        return 0x10;
    case 0xA5:  // VK_RMENU
        return 0x20;
    case kVkLeftWin:
        return 0x40;
    case kVkRightWin:
        return 0x80;
    default:
        return 0;
    }
}

uint32_t held_modifiers(uint8_t sides) {
    uint32_t modifiers = 0;
    if (sides & kAltSides) modifiers |= kModAlt;
    if (sides & kControlSides) modifiers |= kModControl;
    if (sides & kShiftSides) modifiers |= kModShift;
    if (sides & kWinSides) modifiers |= kModWin;
    return modifiers;
}

}  // namespace

KeyVerdict watch_key(HotKeyWatch& watch, const HotkeyBinding& hot_key, uint32_t virtual_key, bool released,
                     uint32_t time) {
    if (const uint8_t side = modifier_side(virtual_key)) {
        if (!released) {
            watch.held_sides |= side;
            return KeyVerdict::Pass;
        }
        watch.held_sides &= static_cast<uint8_t>(~side);
        // One mask before the first release serves both Alt and Win: neither
        // is lone once another key came between its press and its release.
        if (watch.mask_due && (side & (kAltSides | kWinSides))) {
            watch.mask_due = false;
            return KeyVerdict::MaskFirst;
        }
        return KeyVerdict::Pass;
    }
    if (hot_key.virtual_key == 0 || virtual_key != hot_key.virtual_key) return KeyVerdict::Pass;
    if (released) {
        watch.key_down = false;
        return KeyVerdict::Pass;
    }
    // Windows fires a hot key only with exactly its modifiers held.
    if (held_modifiers(watch.held_sides) != hot_key.modifiers) return KeyVerdict::Pass;
    // Unsigned subtraction keeps the interval right across the wrap of the
    // millisecond count.
    if (!watch.key_down || time - watch.key_time > kRepeatWithinMs) {
        watch.key_down = true;
        ++watch.presses;
    }
    watch.key_time = time;
    if (leaves_lone_modifier(hot_key.modifiers)) watch.mask_due = true;
    return KeyVerdict::Pass;
}

}  // namespace hotkey
