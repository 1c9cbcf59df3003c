#include "hotkey/hot_key_watch.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace hotkey;

constexpr uint32_t kLAlt = 0xA4, kRAlt = 0xA5, kLCtrl = 0xA2, kLShift = 0xA0, kLWin = 0x5B, kC = 0x43, kX = 0x58;

struct Key {
    uint32_t vk;
    bool released;
    uint32_t after_ms = 30;  // since the key before
};
Key down(uint32_t vk, uint32_t after_ms = 30) { return {vk, false, after_ms}; }
Key up(uint32_t vk) { return {vk, true}; }

struct Watched {
    std::vector<size_t> masked;  // indexes of the events that got the mask first
    uint32_t presses = 0;
};

Watched run(const HotkeyBinding& hot_key, const std::vector<Key>& keys) {
    HotKeyWatch watch;
    Watched result;
    uint32_t time = 0xFFFFFF00u;  // the millisecond count wraps on the way
    for (size_t i = 0; i < keys.size(); ++i) {
        time += keys[i].after_ms;
        if (watch_key(watch, hot_key, keys[i].vk, keys[i].released, time) == KeyVerdict::MaskFirst) {
            result.masked.push_back(i);
        }
    }
    result.presses = watch.presses;
    return result;
}

TEST(HotKeyWatch, MasksTheFirstAltOrWinReleaseAfterTheHotKeyAndCountsNewPressesOnly) {
    const HotkeyBinding alt_c{kModAlt, kC}, win_c{kModWin, kC}, ctrl_shift_c{kModControl | kModShift, kC};
    struct Case {
        const char* name;
        HotkeyBinding hot_key;
        std::vector<Key> keys;
        std::vector<size_t> masked;
        uint32_t presses;
    };
    const Case cases[] = {
        {"quick hand: Alt let go before C", alt_c, {down(kLAlt), down(kC), up(kLAlt), up(kC)}, {2}, 1},
        {"held: C repeats, then let go", alt_c, {down(kLAlt), down(kC), down(kC), down(kC), up(kC), up(kLAlt)}, {5}, 1},
        {"held past the first repeat's delay", alt_c, {down(kLAlt), down(kC), down(kC, 1000), down(kC), up(kC), up(kLAlt)},
         {5}, 1},
        {"a release the hook never saw", alt_c, {down(kLAlt), down(kC), up(kLAlt), down(kLAlt, 2000), down(kC, 200)},
         {2}, 2},
        {"C pressed twice under one Alt", alt_c, {down(kLAlt), down(kC), up(kC), down(kC), up(kC), up(kLAlt)}, {5}, 2},
        {"right Alt, let go twice", alt_c, {down(kRAlt), down(kC), up(kC), up(kRAlt), down(kRAlt), up(kRAlt)}, {3}, 1},
        {"plain Alt from another program", alt_c, {down(0x12), down(kC), up(kC), up(0x12)}, {3}, 1},
        {"Alt alone: no hot key", alt_c, {down(kLAlt), up(kLAlt)}, {}, 0},
        {"C alone: no hot key", alt_c, {down(kC), up(kC)}, {}, 0},
        {"Ctrl+Alt+C is another combination", alt_c, {down(kLCtrl), down(kLAlt), down(kC), up(kC), up(kLAlt), up(kLCtrl)},
         {}, 0},
        {"another key under Alt", alt_c, {down(kLAlt), down(kX), up(kX), up(kLAlt)}, {}, 0},
        {"Win hot key", win_c, {down(kLWin), down(kC), up(kC), up(kLWin)}, {3}, 1},
        {"no Alt or Win: nothing to mask", ctrl_shift_c,
         {down(kLCtrl), down(kLShift), down(kC), down(kC), up(kC), up(kLShift), up(kLCtrl)}, {}, 1},
        {"no hot key watched", HotkeyBinding{}, {down(kLAlt), down(kC), up(kC), up(kLAlt)}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Watched result = run(c.hot_key, c.keys);
        EXPECT_EQ(result.masked, c.masked);
        EXPECT_EQ(result.presses, c.presses);
    }
}

}  // namespace
