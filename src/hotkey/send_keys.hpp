#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include <windows.h>

#include "config/shared_config.hpp"
#include "hotkey/paste_keys.hpp"

namespace hotkey {

// Sends the strokes with SendInput, each tagged with SYNTHETIC_INPUT_TAG;
// how many Windows took.
uint32_t send_keystrokes(std::span<const KeyStroke> strokes);

// The real keyboard, for pasting into `target`.
class SystemPasteKeyboard : public PasteKeyboard {
public:
    explicit SystemPasteKeyboard(HWND target) : target_(target) {}
    bool key_down(uint16_t virtual_key) override;
    void sleep_ms(uint32_t ms) override;
    bool target_in_front() override;
    uint32_t send(std::span<const KeyStroke> strokes) override;

private:
    HWND target_;
};

// Types Ctrl+V with the hot key let go meanwhile (its own modifiers could
// otherwise turn the paste into the hot key), writes why it gave up to
// standard error, and registers the hot key again from the current settings.
// A hot key that cannot be had again goes to standard error and, when the
// paste took it away, to `hotkey_lost`, which tells the user.
void auto_paste(HWND window, PasteKeyboard& keyboard, const config::SharedConfig& config,
                const std::function<void(std::string)>& hotkey_lost);

}  // namespace hotkey
