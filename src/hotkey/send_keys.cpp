/*
 * Sends keystrokes through SendInput and wraps the real keyboard for pasting; auto_paste lets the
 * pop-up hot key go, has type_paste drive the keyboard, writes its outcome lines to standard
 * error, then registers the hot key again.
 */
#include "hotkey/send_keys.hpp"

#include <vector>

#include "hotkey/binding.hpp"
#include "hotkey/register_hotkey.hpp"
#include "utf/stderr_line.hpp"

namespace hotkey {

uint32_t send_keystrokes(std::span<const KeyStroke> strokes) {
    // The vector value-initialises each INPUT, so unset fields such as time stay 0 and SendInput
    // stamps the events itself.
    std::vector<INPUT> inputs(strokes.size());
    for (size_t i = 0; i < strokes.size(); ++i) {
        inputs[i].type = INPUT_KEYBOARD;
        inputs[i].ki.wVk = strokes[i].virtual_key;
        inputs[i].ki.wScan = strokes[i].scan_code;
        inputs[i].ki.dwFlags =
            (strokes[i].key_up ? KEYEVENTF_KEYUP : 0) | (strokes[i].extended ? KEYEVENTF_EXTENDEDKEY : 0);
        inputs[i].ki.dwExtraInfo = SYNTHETIC_INPUT_TAG;
    }
    return ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// GetAsyncKeyState sets the high bit of its SHORT result while the key is down, which makes it
// negative.
bool SystemPasteKeyboard::key_down(uint16_t virtual_key) { return ::GetAsyncKeyState(virtual_key) < 0; }

void SystemPasteKeyboard::sleep_ms(uint32_t ms) { ::Sleep(ms); }

bool SystemPasteKeyboard::target_in_front() { return ::GetForegroundWindow() == target_; }

uint32_t SystemPasteKeyboard::send(std::span<const KeyStroke> strokes) { return send_keystrokes(strokes); }

void auto_paste(HWND window, PasteKeyboard& keyboard, const config::SharedConfig& config,
                const std::function<void(std::string)>& hotkey_lost) {
    // UnregisterHotKey succeeds only if the hot key was registered on this window, which tells
    // below whether the paste is what took it away.
    const bool was_registered = ::UnregisterHotKey(window, HOTKEY_ID_POPUP_MENU) != 0;
    for (const auto& line : paste_outcome_lines(type_paste(keyboard))) utf::write_stderr_line(line);
    if (auto text = register_popup_hotkey(window, config)) {
        utf::write_stderr_line(*text);
        // A key that was not registered before the paste was reported when
        // the settings were applied; only a key the paste took away is news.
        if (was_registered) hotkey_lost(std::move(*text));
    }
}

}  // namespace hotkey
