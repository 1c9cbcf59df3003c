#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The Ctrl+V that auto-paste types into the window the menu was opened over,
// and what is done when Windows takes only part of it, as plain values.
namespace hotkey {

// In the extra-information field of every keystroke the program sends, so
// that its own keyboard hook can tell them from the user's.
inline constexpr uint32_t SYNTHETIC_INPUT_TAG = 0x5441564E;  // "TAVN"

inline constexpr uint16_t kVkV = 0x56;
inline constexpr uint32_t kVkLeftWin = 0x5B;
inline constexpr uint32_t kVkRightWin = 0x5C;

struct KeyStroke {
    uint16_t virtual_key = 0;
    bool key_up = false;
    uint16_t scan_code = 0;  // of a key sent again as it came; 0 for the others
    bool extended = false;   // the right-hand Alt, Ctrl and the like
    friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

// Ctrl down, V down, V up, Ctrl up.
std::array<KeyStroke, 4> paste_sequence();

// The releases that leave no key pressed after only `sent` of the four
// strokes were taken: none after 0 or 4.
std::vector<KeyStroke> paste_repair(uint32_t sent);

struct PasteSkipReason {
    enum class Kind { ModifiersHeld, ForegroundChanged, Partial };
    Kind kind = Kind::ModifiersHeld;
    uint32_t sent = 0;  // Partial: how many of the four strokes were taken
    friend bool operator==(const PasteSkipReason&, const PasteSkipReason&) = default;
};

// "ModifiersHeld", "ForegroundChanged", "Partial(2)".
std::string fmt_paste_skip_reason(const PasteSkipReason& reason);

// What typing the paste needs from the system.
class PasteKeyboard {
public:
    virtual ~PasteKeyboard() = default;
    virtual bool key_down(uint16_t virtual_key) = 0;
    virtual void sleep_ms(uint32_t ms) = 0;
    // Whether the window the menu was opened over is still in front.
    virtual bool target_in_front() = 0;
    // How many of the strokes were taken.
    virtual uint32_t send(std::span<const KeyStroke> strokes) = 0;
};

inline constexpr uint32_t kModifierWaits = 100;
inline constexpr uint32_t kModifierWaitMs = 20;

struct PasteOutcome {
    std::optional<PasteSkipReason> skipped;  // nothing: the whole Ctrl+V was typed
    // The releases after a partial send that were not all taken: (taken, sent).
    std::optional<std::pair<uint32_t, uint32_t>> repair_short;
    friend bool operator==(const PasteOutcome&, const PasteOutcome&) = default;
};

// Waits until Alt, Ctrl, Shift and both Win keys are up (the user may still
// hold the hot key's modifiers: Ctrl+V typed under a held Win key is Win+Ctrl+V,
// which pastes nothing), checks the target is still in front, sends Ctrl+V and
// releases what stayed pressed after a partial send.
PasteOutcome type_paste(PasteKeyboard& keyboard);

// The standard-error lines of an outcome, in order.
std::vector<std::string> paste_outcome_lines(const PasteOutcome& outcome);

}  // namespace hotkey
