#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The words of hotkey.popup_menu.modifiers: the hot-key thread registers
// them, the settings dialog shows them as its four boxes; both read a word
// by this one rule.
namespace config {

enum class ModifierKey : uint8_t { Ctrl, Shift, Alt, Win };

// The key a word names: "ctrl", "shift", "alt" or "win" in any ASCII letter
// case; nothing for any other word (the empty word included).
std::optional<ModifierKey> modifier_key(std::string_view word);

}  // namespace config
