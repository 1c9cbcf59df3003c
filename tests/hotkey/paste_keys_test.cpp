/*
 * Checks the keystrokes of auto-paste without a real keyboard: paste_sequence and paste_repair as
 * fixed lists, and type_paste run against FakeKeyboard, which scripts held modifiers, the window
 * in front and how many strokes each send takes. type_paste polls the modifiers until none is
 * down, checks the target is in front, sends Ctrl+V, and after a send cut short sends the repair
 * for the strokes taken. paste_outcome_lines turns the result into log lines.
 */
#include "hotkey/paste_keys.hpp"

#include <vector>

#include <gtest/gtest.h>

#include "hotkey/double_press.hpp"

namespace {

using namespace hotkey;
using Kind = PasteSkipReason::Kind;

constexpr KeyStroke kCtrlDown{kVkControl, false}, kVDown{kVkV, false}, kVUp{kVkV, true}, kCtrlUp{kVkControl, true};

TEST(PasteKeys, SequenceAndRepairLeaveNoKeyPressed) {
    EXPECT_EQ(paste_sequence(), (std::array{kCtrlDown, kVDown, kVUp, kCtrlUp}));
    // After n strokes taken, the repair releases what is still down: after 1, Ctrl; after 2, V
    // then Ctrl; after 3, only Ctrl; after 0 or 4, nothing.
    const std::vector<std::vector<KeyStroke>> repairs = {{}, {kCtrlUp}, {kVUp, kCtrlUp}, {kCtrlUp}, {}};
    for (uint32_t sent = 0; sent <= 4; ++sent) {
        SCOPED_TRACE(sent);
        EXPECT_EQ(paste_repair(sent), repairs[sent]);
    }
}

// The keyboard as auto-paste sees it: modifiers that are released after a
// number of polls, a target that may have left the front, and sends that
// take only so many strokes.
class FakeKeyboard : public PasteKeyboard {
public:
    // Only this key ever reads as down.
    uint16_t held = kVkMenu;
    uint32_t polls_until_released = 0;  // polls of the held key that still find it down
    bool in_front = true;
    std::vector<uint32_t> takes;  // strokes taken per send, in order; all when none left

    std::vector<std::vector<KeyStroke>> sent;
    std::vector<uint16_t> asked;
    uint32_t slept_ms = 0;

    bool key_down(uint16_t key) override {
        asked.push_back(key);
        // Each poll that finds the held key down uses up one of polls_until_released; any other
        // key, or the held key once they run out, reads as up.
        if (key != held || polls_until_released == 0) return false;
        --polls_until_released;
        return true;
    }
    void sleep_ms(uint32_t ms) override { slept_ms += ms; }
    bool target_in_front() override { return in_front; }
    uint32_t send(std::span<const KeyStroke> strokes) override {
        sent.emplace_back(strokes.begin(), strokes.end());
        // With no scripted count left, a send takes every stroke.
        if (takes.empty()) return static_cast<uint32_t>(strokes.size());
        const uint32_t n = takes.front();
        takes.erase(takes.begin());
        return n;
    }
};

TEST(TypePaste, WaitsForModifiersThenSendsCtrlV) {
    FakeKeyboard keyboard;
    keyboard.polls_until_released = 3;
    EXPECT_EQ(type_paste(keyboard), PasteOutcome{});
    // 60 ms slept over the three polls that found Alt down.
    EXPECT_EQ(keyboard.slept_ms, 60u);
    // Alt, Ctrl, Shift and the Win keys in this order once they are up.
    EXPECT_EQ(std::vector<uint16_t>(keyboard.asked.end() - 5, keyboard.asked.end()),
              (std::vector<uint16_t>{kVkMenu, kVkControl, kVkShift, kVkLeftWin, kVkRightWin}));
    ASSERT_EQ(keyboard.sent.size(), 1u);
    EXPECT_EQ(keyboard.sent[0], (std::vector{kCtrlDown, kVDown, kVUp, kCtrlUp}));
}

TEST(TypePaste, GivesUpWithItsReason) {
    struct Case {
        const char* name;
        uint16_t held;
        uint32_t held_polls;
        bool in_front;
        std::vector<uint32_t> takes;
        PasteOutcome outcome;
        std::vector<std::vector<KeyStroke>> sent;
        std::vector<std::string> lines;
    };
    // A key still down after 100 polls gives up with ModifiersHeld, about two seconds by the case
    // names; one down for 99 is found up at the last poll, so the paste goes on. With another
    // window in front nothing is sent. A send cut short gives Partial with the count taken, then
    // the repair if there is one. The pair, taken and wanted, appears only when the repair also
    // falls short, and its line comes first.
    const Case cases[] = {
        {"Alt held about two seconds", kVkMenu, 100, true, {}, {PasteSkipReason{Kind::ModifiersHeld}, std::nullopt}, {},
         {"自動の貼り付けをしませんでした: ModifiersHeld"}},
        {"right Win held about two seconds", kVkRightWin, 100, true, {},
         {PasteSkipReason{Kind::ModifiersHeld}, std::nullopt}, {}, {"自動の貼り付けをしませんでした: ModifiersHeld"}},
        {"left Win let go after a while", kVkLeftWin, 30, true, {}, {}, {{kCtrlDown, kVDown, kVUp, kCtrlUp}}, {}},
        {"Alt let go at the last poll", kVkMenu, 99, true, {}, {}, {{kCtrlDown, kVDown, kVUp, kCtrlUp}}, {}},
        {"another window in front", kVkMenu, 0, false, {}, {PasteSkipReason{Kind::ForegroundChanged}, std::nullopt}, {},
         {"自動の貼り付けをしませんでした: ForegroundChanged"}},
        {"nothing taken", kVkMenu, 0, true, {0}, {PasteSkipReason{Kind::Partial, 0}, std::nullopt},
         {{kCtrlDown, kVDown, kVUp, kCtrlUp}}, {"自動の貼り付けをしませんでした: Partial(0)"}},
        {"Ctrl and V down taken", kVkMenu, 0, true, {2}, {PasteSkipReason{Kind::Partial, 2}, std::nullopt},
         {{kCtrlDown, kVDown, kVUp, kCtrlUp}, {kVUp, kCtrlUp}}, {"自動の貼り付けをしませんでした: Partial(2)"}},
        {"three taken, repair refused", kVkMenu, 0, true, {3, 0},
         {PasteSkipReason{Kind::Partial, 3}, std::pair<uint32_t, uint32_t>{0, 1}},
         {{kCtrlDown, kVDown, kVUp, kCtrlUp}, {kCtrlUp}},
         {"自動の貼り付けで押したキーを離す入力を送りきれませんでした（0/1）", "自動の貼り付けをしませんでした: Partial(3)"}},
        {"repair half taken", kVkMenu, 0, true, {2, 1},
         {PasteSkipReason{Kind::Partial, 2}, std::pair<uint32_t, uint32_t>{1, 2}},
         {{kCtrlDown, kVDown, kVUp, kCtrlUp}, {kVUp, kCtrlUp}},
         {"自動の貼り付けで押したキーを離す入力を送りきれませんでした（1/2）", "自動の貼り付けをしませんでした: Partial(2)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeKeyboard keyboard;
        keyboard.held = c.held;
        keyboard.polls_until_released = c.held_polls;
        keyboard.in_front = c.in_front;
        keyboard.takes = c.takes;
        const auto outcome = type_paste(keyboard);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(keyboard.sent, c.sent);
        EXPECT_EQ(paste_outcome_lines(outcome), c.lines);
    }
}

}  // namespace
