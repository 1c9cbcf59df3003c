/*
 * Builds the Ctrl+V strokes and types them through a PasteKeyboard after the modifiers are up and
 * the target is checked. A short send is turned into the releases that undo it. The outcome feeds
 * paste_outcome_lines, which uses fmt_paste_skip_reason.
 */
#include "hotkey/paste_keys.hpp"

#include <fmt/format.h>

#include "hotkey/double_press.hpp"

namespace hotkey {

std::array<KeyStroke, 4> paste_sequence() {
    return {KeyStroke{static_cast<uint16_t>(kVkControl), false}, KeyStroke{kVkV, false}, KeyStroke{kVkV, true},
            KeyStroke{static_cast<uint16_t>(kVkControl), true}};
}

std::vector<KeyStroke> paste_repair(uint32_t sent) {
    const auto sequence = paste_sequence();
    // Of the four strokes, the releases after the last one taken; the V up of
    // a send that stopped after V down, and the Ctrl up of every partial one.
    switch (sent) {
    // After 1 stroke (Ctrl down) or 3 strokes (Ctrl down, V down, V up), only Ctrl is still held,
    // so only Ctrl up is sent.
    case 1:
    case 3:
        return {sequence[3]};
    // After 2 strokes both V and Ctrl are down, so V up is sent before Ctrl up.
    case 2:
        return {sequence[2], sequence[3]};
    default:
        return {};
    }
}

std::string fmt_paste_skip_reason(const PasteSkipReason& reason) {
    switch (reason.kind) {
    case PasteSkipReason::Kind::ModifiersHeld:
        return "ModifiersHeld";
    case PasteSkipReason::Kind::ForegroundChanged:
        return "ForegroundChanged";
    case PasteSkipReason::Kind::Partial:
        break;
    }
    // Partial leaves the switch so its count can be formatted, giving "Partial(2)" for 2.
    return fmt::format("Partial({})", reason.sent);
}

namespace {

bool modifiers_up(PasteKeyboard& keyboard) {
    for (uint16_t key : {kVkMenu, kVkControl, kVkShift, kVkLeftWin, kVkRightWin}) {
        if (keyboard.key_down(key)) return false;
    }
    return true;
}

}  // namespace

PasteOutcome type_paste(PasteKeyboard& keyboard) {
    using Kind = PasteSkipReason::Kind;
    bool released = false;
    // Polls at most kModifierWaits times with kModifierWaitMs between polls, 100 × 20 = 2000 ms in
    // all. It checks before each sleep, so a keyboard that is already free costs no wait.
    for (uint32_t wait = 0; wait < kModifierWaits; ++wait) {
        if (modifiers_up(keyboard)) {
            released = true;
            break;
        }
        keyboard.sleep_ms(kModifierWaitMs);
    }
    if (!released) return {PasteSkipReason{Kind::ModifiersHeld}, std::nullopt};
    // This is checked after the wait, because the user may switch windows while still holding the
    // modifiers.
    if (!keyboard.target_in_front()) return {PasteSkipReason{Kind::ForegroundChanged}, std::nullopt};

    const auto sequence = paste_sequence();
    const uint32_t sent = keyboard.send(sequence);
    // All four strokes were taken, so an empty outcome means the paste was typed.
    if (sent >= sequence.size()) return {};
    PasteOutcome outcome{PasteSkipReason{Kind::Partial, sent}, std::nullopt};
    const auto repair = paste_repair(sent);
    if (!repair.empty()) {
        const uint32_t taken = keyboard.send(repair);
        // Records how many releases were taken out of how many were sent, for example (0, 2).
        if (taken < repair.size()) outcome.repair_short = {{taken, static_cast<uint32_t>(repair.size())}};
    }
    return outcome;
}

std::vector<std::string> paste_outcome_lines(const PasteOutcome& outcome) {
    std::vector<std::string> lines;
    if (outcome.repair_short) {
        lines.push_back(fmt::format("自動の貼り付けで押したキーを離す入力を送りきれませんでした（{}/{}）",
                                    outcome.repair_short->first, outcome.repair_short->second));
    }
    if (outcome.skipped) {
        lines.push_back(fmt::format("自動の貼り付けをしませんでした: {}", fmt_paste_skip_reason(*outcome.skipped)));
    }
    return lines;
}

}  // namespace hotkey
