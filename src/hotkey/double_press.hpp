#pragma once

#include <cstdint>
#include <optional>

#include "config/config.hpp"

// Pressing Ctrl, Shift or Alt twice within the double-click time: the key
// events that the keyboard hook reports, and the counting of releases on the
// hot-key thread, as plain values.
namespace hotkey {

inline constexpr uint32_t kVkShift = 0x10;
inline constexpr uint32_t kVkControl = 0x11;
inline constexpr uint32_t kVkMenu = 0x12;

// Left and right Shift, Ctrl and Alt become the plain key; others stay.
uint32_t fold_modifier(uint32_t virtual_key);

// One key event as the hook posts it to the hot-key window.
struct KeyEvent {
    uint32_t generation = 0;  // of the hook that saw it
    uint32_t virtual_key = 0;
    bool released = false;
    uint32_t time = 0;  // the hook's milliseconds, wrapping about every 49.7 days
    bool new_press = false;  // the hot key's key pressed, not repeated while held
    bool hot_key_press = false;  // the hot key's key pressed with exactly its modifiers held
    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// wParam = generation × 2³² + virtual key; lParam = hot-key press × 2³⁴ + new
// press × 2³³ + time × 2 + released.
uint64_t key_event_wparam(const KeyEvent& event);
uint64_t key_event_lparam(const KeyEvent& event);
KeyEvent unpack_key_event(uint64_t wparam, uint64_t lparam);

struct DoublePressState {
    uint32_t last_key = 0;     // the last released modifier, 0 for none
    uint32_t press_count = 0;  // its quick releases so far
    uint32_t last_key_time = 0;
    friend bool operator==(const DoublePressState&, const DoublePressState&) = default;
};

// Counts one key event. The answer is the delay in milliseconds to which the
// double-press timer is (re)set, or nothing when it is left alone: any other
// key breaks a count, a pressed modifier changes nothing, and the interval
// runs from release to release.
std::optional<uint32_t> count_key_event(DoublePressState& state, uint32_t virtual_key, bool released,
                                        uint32_t time, uint32_t double_click_ms);

// The double-press timer fired: the modifier released twice or more in
// quick succession, or nothing. The count starts again either way.
std::optional<uint32_t> take_double_press(DoublePressState& state);

// The setting of the modifier's double press; None for any other key.
config::DoublePressAction double_press_action(uint32_t virtual_key, const config::HotkeyConfig& settings);

// Whether some double press has an action: the keyboard hook then reports
// key events to the hot-key window.
bool wants_double_press(const config::HotkeyConfig& settings);

}  // namespace hotkey
