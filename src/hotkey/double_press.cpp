/*
 * Counts quick releases of Ctrl, Shift and Alt, and packs hook key events into two 64-bit message
 * words and back. count_key_event updates one DoublePressState and returns the timer delay, and
 * take_double_press reads and clears that state when the timer fires. Keys must already be folded
 * by fold_modifier, because only the plain codes count as modifiers here.
 */
#include "hotkey/double_press.hpp"

namespace hotkey {

namespace {

bool is_modifier(uint32_t virtual_key) {
    return virtual_key == kVkShift || virtual_key == kVkControl || virtual_key == kVkMenu;
}

}  // namespace

// Each left and right pair folds to one plain code: for example, 0xA2 or 0xA3 gives kVkControl.
uint32_t fold_modifier(uint32_t virtual_key) {
    switch (virtual_key) {
    case 0xA0:
    case 0xA1:
        return kVkShift;
    case 0xA2:
    case 0xA3:
        return kVkControl;
    case 0xA4:
    case 0xA5:
        return kVkMenu;
    default:
        return virtual_key;
    }
}

uint64_t key_event_wparam(const KeyEvent& event) {
    return (static_cast<uint64_t>(event.generation) << 32) | event.virtual_key;
}

// The time takes bits 1 to 32, so bits 33 and 34 never overlap it. For example, a released key at
// time 5 packs to 11.
uint64_t key_event_lparam(const KeyEvent& event) {
    return (event.hot_key_press ? uint64_t{1} << 34 : 0) | (event.new_press ? uint64_t{1} << 33 : 0) |
           (static_cast<uint64_t>(event.time) << 1) | (event.released ? 1 : 0);
}

KeyEvent unpack_key_event(uint64_t wparam, uint64_t lparam) {
    return KeyEvent{static_cast<uint32_t>(wparam >> 32), static_cast<uint32_t>(wparam), (lparam & 1) != 0,
                    static_cast<uint32_t>(lparam >> 1), ((lparam >> 33) & 1) != 0, ((lparam >> 34) & 1) != 0};
}

std::optional<uint32_t> count_key_event(DoublePressState& state, uint32_t virtual_key, bool released,
                                        uint32_t time, uint32_t double_click_ms) {
    if (!is_modifier(virtual_key)) {
        state.last_key = 0;
        state.press_count = 0;
        return std::nullopt;
    }
    if (!released) return std::nullopt;
    // Unsigned subtraction keeps the interval right across the wrap of the
    // millisecond count.
    const bool repeat = virtual_key == state.last_key && state.press_count != 0 &&
                        time - state.last_key_time <= double_click_ms;
    state.last_key_time = time;
    // Example with a 500 ms double-click time: Ctrl released at 1000 sets the count to 1 and a 500
    // ms timer. Released again at 1300 (300 ≤ 500), the count becomes 2 and the timer is set to 1
    // ms, so take_double_press reports Ctrl almost at once.
    if (repeat) {
        ++state.press_count;
        return 1;
    }
    // A first release, or one that comes too late, starts a new count whose timer runs the full
    // double-click time. If the timer fires with the count still at 1, nothing is reported.
    state.last_key = virtual_key;
    state.press_count = 1;
    return double_click_ms;
}

std::optional<uint32_t> take_double_press(DoublePressState& state) {
    const uint32_t key = state.last_key;
    const uint32_t count = state.press_count;
    state.last_key = 0;
    state.press_count = 0;
    if (count < 2) return std::nullopt;
    return key;
}

config::DoublePressAction double_press_action(uint32_t virtual_key, const config::HotkeyConfig& settings) {
    switch (virtual_key) {
    case kVkControl:
        return settings.double_press_ctrl;
    case kVkShift:
        return settings.double_press_shift;
    case kVkMenu:
        return settings.double_press_alt;
    default:
        return config::DoublePressAction::None;
    }
}

bool wants_double_press(const config::HotkeyConfig& settings) {
    using config::DoublePressAction;
    return settings.double_press_ctrl != DoublePressAction::None ||
           settings.double_press_shift != DoublePressAction::None ||
           settings.double_press_alt != DoublePressAction::None;
}

}  // namespace hotkey
