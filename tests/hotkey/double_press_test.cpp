/*
 * Tests detection of a modifier pressed twice. fold_modifier maps left and right key codes to one
 * code, and count_key_event counts releases within the double-click time and returns a timer
 * delay. When that timer fires, take_double_press yields the key. run plays the hot-key window:
 * the timer fires before any event at or after its due time, and a timer still set at the end
 * fires last. Key events packed into message parameters and the settings lookup per modifier are
 * checked as well.
 */
#include "hotkey/double_press.hpp"

#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace hotkey;

// Side-specific key codes as the hook reports them; only fold_modifier turns them into kVkControl,
// kVkShift or kVkMenu.
constexpr uint32_t kLeftCtrl = 0xA2, kRightCtrl = 0xA3, kLeftShift = 0xA0, kRightAlt = 0xA5, kKeyC = 0x43;

struct Press {
    uint32_t key;  // as the hook sees it, before folding
    bool released;
    uint32_t time;
};

// The hot-key window in miniature: the keys go through the hook's folding,
// and timer 1 fires at its due time, before any later event.
std::vector<uint32_t> run(const std::vector<Press>& presses, uint32_t double_click_ms = 500) {
    DoublePressState state;
    // A flag and a time rather than an optional: the optimiser cannot follow
    // the optional's flag through the lambda and warns of an unset value.
    bool timer_set = false;
    uint64_t timer_due = 0;
    std::vector<uint32_t> fired;
    const auto fire = [&] {
        timer_set = false;
        if (auto key = take_double_press(state)) fired.push_back(*key);
    };
    for (const auto& press : presses) {
        // The due time is checked before the event is counted, so a press arriving exactly when
        // the timer is due sees the action already taken.
        if (timer_set && timer_due <= press.time) fire();
        if (auto delay = count_key_event(state, fold_modifier(press.key), press.released, press.time, double_click_ms)) {
            timer_set = true;
            // Held in 64 bits so the due time does not wrap here. In the wrap case the first
            // release at 0xFFFFFF00 is due at 0x1000000F4, which the later time 0x50 does not
            // reach. That second release is 0x150 = 336 ms later in 32-bit arithmetic, within 500,
            // so it counts.
            timer_due = uint64_t{press.time} + *delay;
        }
    }
    // A timer still pending after the last event fires, as the real one eventually would.
    if (timer_set) fire();
    return fired;
}

std::vector<Press> releases(uint32_t key, std::initializer_list<uint32_t> times) {
    std::vector<Press> out;
    for (uint32_t t : times) out.push_back({key, true, t});
    return out;
}

TEST(DoublePress, CountsReleasesWithinTheDoubleClickTime) {
    struct Case {
        const char* name;
        std::vector<Press> presses;
        std::vector<uint32_t> fired;
    };
    // Triple press: releases at 1000 and 1200 set a 1 ms timer due at 1201, and the third release
    // at 1200 comes before it, so one action fires. In "third release after the action", the timer
    // fires at 1201 before the release at 1300, which then starts a new count of one. "Interval":
    // presses and auto-repeats between releases do not reset the count; only the releases at 1000
    // and 1450 (450 ms) matter.
    const Case cases[] = {
        {"two Ctrl releases 300 ms apart", releases(kLeftCtrl, {1000, 1300}), {kVkControl}},
        {"600 ms apart", releases(kLeftCtrl, {1000, 1600}), {}},
        {"single release", releases(kLeftCtrl, {1000}), {}},
        {"left then right Ctrl", {{kLeftCtrl, true, 1000}, {kRightCtrl, true, 1200}}, {kVkControl}},
        {"Shift", releases(kLeftShift, {10, 20}), {kVkShift}},
        {"right Alt", releases(kRightAlt, {10, 20}), {kVkMenu}},
        {"Ctrl, Shift, Ctrl",
         {{kLeftCtrl, true, 1000}, {kLeftShift, true, 1100}, {kLeftCtrl, true, 1200}},
         {}},
        {"another key between",
         {{kLeftCtrl, true, 1000}, {kKeyC, false, 1100}, {kKeyC, true, 1150}, {kLeftCtrl, true, 1200}},
         {}},
        // The second press is held for 400 ms with auto-repeat; its release
        // comes 450 ms after the first release.
        {"interval from release to release",
         {{kLeftCtrl, false, 900}, {kLeftCtrl, true, 1000}, {kLeftCtrl, false, 1050}, {kLeftCtrl, false, 1300},
          {kLeftCtrl, false, 1400}, {kLeftCtrl, true, 1450}},
         {kVkControl}},
        {"triple press fires once", releases(kLeftCtrl, {1000, 1200, 1200}), {kVkControl}},
        {"two double presses", releases(kLeftCtrl, {1000, 1200, 5000, 5100}), {kVkControl, kVkControl}},
        {"millisecond count wraps between releases", releases(kLeftCtrl, {0xFFFFFF00u, 0x50}), {kVkControl}},
        {"third release after the action starts anew", releases(kLeftCtrl, {1000, 1200, 1300}), {kVkControl}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.presses), c.fired);
    }
}

TEST(DoublePress, SetsTheTimerToTheDoubleClickTimeThenOneMillisecond) {
    DoublePressState state;
    // The first release returns the full double-click time as the delay, and a press returns
    // nothing.
    EXPECT_EQ(count_key_event(state, kVkControl, true, 1000, 500), 500u);
    EXPECT_EQ(count_key_event(state, kVkControl, false, 1100, 500), std::nullopt);
    // The release at 1500 is exactly 500 ms after the first; the count reaches 2 and the timer is
    // cut to 1 ms.
    EXPECT_EQ(count_key_event(state, kVkControl, true, 1500, 500), 1u);  // the limit itself counts
    EXPECT_EQ(state, (DoublePressState{kVkControl, 2, 1500}));
    // 2001 is 501 ms on, so the count restarts at 1 with the full delay.
    EXPECT_EQ(count_key_event(state, kVkControl, true, 2001, 500), 500u);
    EXPECT_EQ(state, (DoublePressState{kVkControl, 1, 2001}));
    // Any other key leaves the time for the next count.
    EXPECT_EQ(count_key_event(state, kKeyC, false, 2100, 500), std::nullopt);
    // Another key clears the key and the count but keeps the last release time.
    EXPECT_EQ(state, (DoublePressState{0, 0, 2001}));
}

TEST(DoublePress, KeyEventsSurviveTheMessageParameters) {
    // Each event must come back unchanged after packing, including all-ones and zero values and
    // the two trailing flags.
    const KeyEvent events[] = {{7, kVkControl, true, 0xFFFFFFFFu},
                               {0xFFFFFFFFu, 0xFF, false, 0},
                               {1, 0x41, true, 12345},
                               {2, 0x43, false, 0xFFFFFFFFu, true},
                               {2, 0x43, false, 7, false, true},
                               {2, 0x43, false, 7, true, true}};
    for (const auto& event : events) {
        EXPECT_EQ(unpack_key_event(key_event_wparam(event), key_event_lparam(event)), event);
    }
    // The wparam holds the first field in the high 32 bits and the key code in the low bits.
    EXPECT_EQ(key_event_wparam({3, kVkMenu, false, 0}), (uint64_t{3} << 32) | kVkMenu);
    // The lparam holds the time doubled with the release flag in bit 0: 100 gives 200, plus 1 for
    // a release.
    EXPECT_EQ(key_event_lparam({3, kVkMenu, true, 100}), 201u);
    // The fifth and sixth fields sit in bits 33 and 34 of the lparam.
    EXPECT_EQ(key_event_lparam({3, 0x43, false, 100, true}), (uint64_t{1} << 33) | 200u);
    EXPECT_EQ(key_event_lparam({3, 0x43, false, 100, false, true}), (uint64_t{1} << 34) | 200u);
}

TEST(DoublePress, ActionsFollowTheSettingsOfTheirModifier) {
    config::HotkeyConfig settings;
    // Default settings want no double press; any modifier set to a non-None action turns it on.
    EXPECT_FALSE(wants_double_press(settings));
    settings.double_press_shift = config::DoublePressAction::Viewer;
    settings.double_press_alt = config::DoublePressAction::MenuPinned;
    EXPECT_TRUE(wants_double_press(settings));
    EXPECT_EQ(double_press_action(kVkControl, settings), config::DoublePressAction::None);
    EXPECT_EQ(double_press_action(kVkShift, settings), config::DoublePressAction::Viewer);
    EXPECT_EQ(double_press_action(kVkMenu, settings), config::DoublePressAction::MenuPinned);
    EXPECT_EQ(double_press_action(kKeyC, settings), config::DoublePressAction::None);
}

}  // namespace
