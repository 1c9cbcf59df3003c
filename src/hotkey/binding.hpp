#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "config/config.hpp"

// The pop-up menu's hot key as `hotkey.popup_menu` writes it, turned into
// what RegisterHotKey takes, and the texts of a binding that cannot be had.
namespace hotkey {

inline constexpr int HOTKEY_ID_POPUP_MENU = 768;

// RegisterHotKey's modifier bits.
inline constexpr uint32_t kModAlt = 0x1;
inline constexpr uint32_t kModControl = 0x2;
inline constexpr uint32_t kModShift = 0x4;
inline constexpr uint32_t kModWin = 0x8;

struct HotkeyBinding {
    uint32_t modifiers = 0;
    uint32_t virtual_key = 0;
    friend bool operator==(const HotkeyBinding&, const HotkeyBinding&) = default;
};

// No hot key wanted.
struct BindingOff {
    friend bool operator==(const BindingOff&, const BindingOff&) = default;
};
// A modifier word that is none of alt, ctrl, shift and win (in any case);
// the user is told, so that a key that does nothing has a reason.
struct UnknownModifier {
    std::string word;
    friend bool operator==(const UnknownModifier&, const UnknownModifier&) = default;
};
// Not one ASCII letter or digit. The settings dialog refuses such a key
// already, so only a hand-edited config.toml gets here; it stays silent.
struct UnusableKey {
    friend bool operator==(const UnusableKey&, const UnusableKey&) = default;
};

using BindingResult = std::variant<HotkeyBinding, BindingOff, UnknownModifier, UnusableKey>;

// Modifier words in order (the first unknown one is the answer), then the key.
BindingResult parse_binding(const config::Hotkey& hotkey);

// The combination as the settings write it, each modifier word with its
// first character upper-cased and the key upper-cased, joined by "+":
// ["alt"], "c" gives "Alt+C"; ["CTRL", "shift"], "1" gives "CTRL+Shift+1".
std::string combination_text(const config::Hotkey& hotkey);

// Windows refused the combination; `error` is the system error's text.
std::string register_failed_text(const config::Hotkey& hotkey, std::string_view error);

std::string unknown_modifier_text(const config::Hotkey& hotkey, std::string_view word);

}  // namespace hotkey
