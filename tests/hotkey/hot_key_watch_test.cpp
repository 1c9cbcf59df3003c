// The hot key's road through the keyboard hook's watch and the hot-key
// window's judgement, with a keyboard, Windows' key state and its hot key
// played here: some keys never reach the hook (let go on the secure desktop
// of Win+L or Ctrl+Alt+Del, or a hook that Windows removed), and Windows
// fires the hot key all the same.
#include "hotkey/hot_key_watch.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <vector>

#include "hotkey/hot_key_hold.hpp"

namespace {

using namespace hotkey;

constexpr uint32_t kLShift = 0xA0, kLCtrl = 0xA2, kLAlt = 0xA4, kRAlt = 0xA5, kLWin = 0x5B, kC = 0x43, kL = 0x4C,
                   kX = 0x58, kDel = 0x2E;

enum class Seen { ByHook, NotByHook, ByNobody };

struct Key {
    uint32_t vk;
    bool released;
    Seen seen = Seen::ByHook;
    uint32_t after_ms = 30;  // since the key before
};
Key down(uint32_t vk, uint32_t after_ms = 30) { return {vk, false, Seen::ByHook, after_ms}; }
Key up(uint32_t vk) { return {vk, true}; }
// Pressed or let go where the hook does not see it; Windows' key state has it.
Key unseen(Key key) { return {key.vk, key.released, Seen::NotByHook, key.after_ms}; }
// Lost on the way, for Windows' key state too (Wine drops a release that
// comes to a window that has gone).
Key lost(Key key) { return {key.vk, key.released, Seen::ByNobody, key.after_ms}; }

std::vector<Key> alt_c() { return {down(kLAlt), down(kC), up(kC), up(kLAlt)}; }
std::vector<Key> all_unseen(std::vector<Key> keys) {
    for (auto& key : keys) key = unseen(key);
    return keys;
}
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Outcome {
    uint32_t menus = 0;
    uint32_t repeats = 0;
    std::vector<size_t> masked;  // the keys that a mask went with: before a release, or after a press
    // Hot keys that no report announced: the window takes the hook for gone
    // and sets it again (when it saw no key for a while).
    uint32_t unseen = 0;
    friend bool operator==(const Outcome&, const Outcome&) = default;
    friend void PrintTo(const Outcome& o, std::ostream* out) {
        *out << o.menus << " menus, " << o.repeats << " repeats, masked at {";
        for (const size_t i : o.masked) *out << ' ' << i;
        *out << " }, " << o.unseen << " unseen";
    }
};

// The keys as they come, then a lone Alt tap of the user (not counted in the
// outcome): it must never be masked.
Outcome run(const HotkeyBinding& hot_key, bool with_hook, std::vector<Key> keys, bool& lone_alt_masked) {
    keys = keys + std::vector<Key>{down(kLAlt, 2000), up(kLAlt)};
    const size_t lone_alt = keys.size() - 1;
    std::set<uint32_t> held;  // as Windows has them
    const auto keys_held = [&] {
        KeysHeld state;
        for (size_t bit = 0; bit < kModifierSideKeys.size(); ++bit) {
            if (held.contains(kModifierSideKeys[bit])) state.sides |= static_cast<uint8_t>(1u << bit);
        }
        state.key_down = held.contains(hot_key.virtual_key);
        return state;
    };
    HotKeyWatch watch;
    HotKeyHold hold;
    Outcome outcome;
    lone_alt_masked = false;
    uint32_t time = 0xFFFFF000u;  // the millisecond count wraps on the way
    for (size_t i = 0; i < keys.size(); ++i) {
        const Key& key = keys[i];
        time += key.after_ms;
        // The window reads Windows' key state while a press is held, every
        // 20 ms: between keys that far apart.
        if (key.after_ms >= 20) on_key_polled(hold, held.contains(hot_key.virtual_key));
        const KeysHeld before = keys_held();
        bool masked = false;
        if (with_hook && key.seen == Seen::ByHook) {
            const KeySeen seen = watch_key(watch, hot_key, key.vk, key.released, time, before);
            masked = seen.verdict == KeyVerdict::MaskFirst;
            if (key.vk == hot_key.virtual_key) on_key_reported(hold, key.released, seen.new_press, seen.hot_key_press);
        }
        if (key.seen == Seen::ByNobody) continue;
        if (key.released) {
            held.erase(key.vk);
        } else {
            held.insert(key.vk);
            // Windows fires the hot key with exactly its modifiers held, and
            // repeats it while the key is held.
            if (key.vk == hot_key.virtual_key && held_modifiers(before.sides) == hot_key.modifiers) {
                const HotKeyAnswer answer =
                    answer_hot_key(hold, time, hot_key.modifiers & (kModAlt | kModWin) && alt_or_win_held(before.sides));
                ++(answer.open_menu ? outcome.menus : outcome.repeats);
                if (answer.unseen) ++outcome.unseen;
                masked = masked || answer.mask;
            }
        }
        if (masked && i == lone_alt) lone_alt_masked = true;
        if (masked && i != lone_alt) outcome.masked.push_back(i);
    }
    return outcome;
}

TEST(HotKeyWatch, EveryNewPressOpensAMenuAndOnlyTheHotKeysOwnAltOrWinIsMasked) {
    const HotkeyBinding alt_c_key{kModAlt, kC}, win_c{kModWin, kC}, ctrl_shift_c{kModControl | kModShift, kC};
    struct Case {
        const char* name;
        HotkeyBinding hot_key;
        std::vector<Key> keys;
        Outcome outcome;
        bool with_hook = true;
    };
    const Case cases[] = {
        {"Alt+C", alt_c_key, alt_c(), {1, 0, {3}}},
        {"quick hand: Alt let go before C", alt_c_key, {down(kLAlt), down(kC), up(kLAlt), up(kC)}, {1, 0, {2}}},
        {"Alt+C held: C repeats", alt_c_key, {down(kLAlt), down(kC), down(kC, 500), down(kC), down(kC), up(kC), up(kLAlt)},
         {1, 3, {6}}},
        {"Alt+C twice under one Alt", alt_c_key, {down(kLAlt), down(kC), up(kC), down(kC), up(kC), up(kLAlt)}, {2, 0, {5}}},
        {"Alt+C, Win+L (releases unseen), Alt+C", alt_c_key,
         alt_c() + std::vector<Key>{down(kLWin), down(kL), unseen(up(kL)), unseen(up(kLWin))} + alt_c(), {2, 0, {3, 11}}},
        {"Alt+C, Ctrl+Alt+Del (releases unseen), Alt+C", alt_c_key,
         alt_c() + std::vector<Key>{down(kLCtrl), down(kLAlt), down(kDel), unseen(up(kDel)), unseen(up(kLAlt)),
                                    unseen(up(kLCtrl))} +
             alt_c(),
         {2, 0, {3, 13}}},
        {"Alt+C, then Ctrl+Del under the same Alt (releases unseen)", alt_c_key,
         {down(kLAlt), down(kC), up(kC), down(kLCtrl), down(kDel), unseen(up(kDel)), unseen(up(kLCtrl)),
          unseen(up(kLAlt))},
         {1, 0, {}}},
        {"Alt+C held, its keys let go unseen, Alt+C", alt_c_key,
         std::vector<Key>{down(kLAlt), down(kC), unseen(up(kC)), unseen(up(kLAlt))} + alt_c(), {2, 0, {7}}},
        {"Alt+C, C let go unseen and pressed again at once", alt_c_key,
         {down(kLAlt), down(kC), unseen(up(kC)), down(kC, 5), up(kC), up(kLAlt)}, {2, 0, {5}}},
        {"a whole Alt+C unseen by the hook", alt_c_key, all_unseen(alt_c()), {1, 0, {1}, 1}},
        {"Alt+C, then a whole Alt+C unseen", alt_c_key, alt_c() + all_unseen(alt_c()), {2, 0, {3, 5}, 1}},
        // The hook gone after the hot key's letter was typed: the letter
        // alone or under another modifier announces no hot key.
        {"C typed, then a whole Alt+C unseen", alt_c_key, std::vector<Key>{down(kC), up(kC)} + all_unseen(alt_c()),
         {1, 0, {3}, 1}},
        {"Ctrl+C typed, then a whole Alt+C unseen", alt_c_key,
         std::vector<Key>{down(kLCtrl), down(kC), up(kC), up(kLCtrl)} + all_unseen(alt_c()), {1, 0, {5}, 1}},
        {"Alt+C, C typed, then a whole Alt+C unseen", alt_c_key,
         alt_c() + std::vector<Key>{down(kC), up(kC)} + all_unseen(alt_c()), {2, 0, {3, 7}, 1}},
        {"C typed, then a whole Win+C unseen", win_c, {down(kC), up(kC), unseen(down(kLWin)), unseen(down(kC)),
                                                        unseen(up(kC)), unseen(up(kLWin))},
         {1, 0, {3}, 1}},
        {"Alt+C held past a hook that stops seeing", alt_c_key,
         {down(kLAlt), down(kC), unseen(down(kC, 500)), unseen(down(kC)), unseen(up(kC)), unseen(up(kLAlt))},
         {1, 2, {}, 2}},
        {"a release lost for Windows too", alt_c_key,
         {down(kLAlt), down(kC), lost(up(kC)), up(kLAlt), down(kLAlt, 2000), down(kC, 200), up(kC), up(kLAlt)},
         {2, 0, {3, 7}}},
        {"right Alt", alt_c_key, {down(kRAlt), down(kC), up(kC), up(kRAlt)}, {1, 0, {3}}},
        {"Alt alone: no hot key", alt_c_key, {down(kLAlt), up(kLAlt)}, {}},
        {"Ctrl+Alt+C is another combination", alt_c_key,
         {down(kLCtrl), down(kLAlt), down(kC), up(kC), up(kLAlt), up(kLCtrl)}, {}},
        {"another key under Alt", alt_c_key, {down(kLAlt), down(kX), up(kX), up(kLAlt)}, {}},
        {"Win hot key", win_c, {down(kLWin), down(kC), up(kC), up(kLWin)}, {1, 0, {3}}},
        {"no Alt or Win: nothing to mask", ctrl_shift_c,
         {down(kLCtrl), down(kLShift), down(kC), down(kC, 500), up(kC), up(kLShift), up(kLCtrl)}, {1, 1, {}}},
        {"no hook: Alt+C held", alt_c_key, {down(kLAlt), down(kC), down(kC, 500), down(kC), up(kC), up(kLAlt)},
         {1, 2, {1}, 3}, false},
        {"no hook: Alt+C twice", alt_c_key, alt_c() + alt_c(), {2, 0, {1, 5}, 2}, false},
        {"no hook: a quick hand's Alt is gone before the hot key", alt_c_key,
         {down(kLAlt), down(kC), up(kLAlt), up(kC)}, {1, 0, {1}, 1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool lone_alt_masked = true;
        EXPECT_EQ(run(c.hot_key, c.with_hook, c.keys, lone_alt_masked), c.outcome);
        EXPECT_FALSE(lone_alt_masked);
    }
}

// What the hook reported of the hot key's key before a hot key came, and
// whether that hot key then counts as announced.
TEST(HotKeyHold, APressAnnouncesAHotKeyOnlyAsItsOwnAndOnlyUntilItIsLetGo) {
    struct Report {
        bool released;
        bool hot_key_press;
    };
    const Report own{false, true}, plain{false, false}, let_go{true, false};
    const struct {
        const char* name;
        std::vector<Report> reports;
        bool unseen;
    } cases[] = {
        {"its own press", {own}, false},
        {"its own press, repeated", {own, own}, false},
        {"nothing reported", {}, true},
        {"the key alone or under other modifiers", {plain}, true},
        {"its own press, let go", {own, let_go}, true},
        {"the key alone, let go, then its own press", {plain, let_go, own}, false},
        {"its own press, then the key held on without them", {own, plain}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HotKeyHold hold;
        for (const auto& r : c.reports) on_key_reported(hold, r.released, false, r.hot_key_press);
        EXPECT_EQ(answer_hot_key(hold, 1000, false).unseen, c.unseen);
        EXPECT_TRUE(answer_hot_key(hold, 1030, false).unseen) << "a report announces one hot key";
    }
}

TEST(HotKeyHold, AHookIsTakenForGoneWhenItSawNoKeyForASecondBeforeAHotKey) {
    EXPECT_FALSE(hook_seems_gone(1000, 1000));
    EXPECT_FALSE(hook_seems_gone(1000, 2000));
    EXPECT_TRUE(hook_seems_gone(1000, 2001));
    EXPECT_TRUE(hook_seems_gone(0xFFFFFF00u, 0x400u));  // across the wrap
    EXPECT_FALSE(hook_seems_gone(2000, 1000));          // a key seen after the hot key's time
}

}  // namespace
