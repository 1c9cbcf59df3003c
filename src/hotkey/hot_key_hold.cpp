#include "hotkey/hot_key_hold.hpp"

#include <utility>

#include "hotkey/hot_key_watch.hpp"

namespace hotkey {

namespace {

// Longer than a working hook takes to see the keys before their hot key,
// even on a loaded machine.
constexpr uint32_t kHookIdleMs = 1000;

}  // namespace

void on_key_reported(HotKeyHold& hold, bool released, bool new_press, bool hot_key_press) {
    if (released || new_press) hold.acted = false;
    hold.press_reported = !released && hot_key_press;
}

void on_key_polled(HotKeyHold& hold, bool key_down) {
    if (!key_down) hold.acted = false;
}

HotKeyAnswer answer_hot_key(HotKeyHold& hold, uint32_t time, bool lone_modifier_left) {
    const bool unseen = !std::exchange(hold.press_reported, false);
    // A hold whose release went unnoticed does not outlast a keyboard's
    // repeats (unsigned subtraction: the millisecond count wraps).
    const bool repeat = hold.acted && time - hold.last_time <= kRepeatWithinMs;
    hold.last_time = time;
    if (repeat) return {false, unseen, false};
    hold.acted = true;
    return {true, unseen, unseen && lone_modifier_left};
}

bool hook_seems_gone(uint32_t last_seen, uint32_t now) {
    return static_cast<int32_t>(now - last_seen) > static_cast<int32_t>(kHookIdleMs);
}

}  // namespace hotkey
