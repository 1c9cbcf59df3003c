/*
 * Turns the configured pop-up hot key into RegisterHotKey's modifier bits and virtual key, and
 * writes the combination back as text for the error notices. Modifier words go through
 * config::modifier_key; the key must be one ASCII letter or digit.
 */
#include "hotkey/binding.hpp"

#include <optional>

#include <fmt/format.h>

#include "config/modifier_words.hpp"
#include "tools/case_mapping.hpp"
#include "utf/utf8.hpp"

namespace hotkey {

namespace {

std::optional<uint32_t> modifier_bit(std::string_view word) {
    const auto key = config::modifier_key(word);
    if (!key) return std::nullopt;
    switch (*key) {
    case config::ModifierKey::Alt: return kModAlt;
    case config::ModifierKey::Ctrl: return kModControl;
    case config::ModifierKey::Shift: return kModShift;
    case config::ModifierKey::Win: return kModWin;
    }
    return std::nullopt;
}

std::string first_char_upper(std::string_view word) {
    if (word.empty()) return {};
    size_t pos = 0;
    // Only the first code point is mapped, and its full upper-case mapping may be more than one
    // character; the rest of the word is kept byte for byte.
    const char32_t first = utf::decode_utf8(word, pos);
    std::string out;
    const auto upper = text::upper_case_mapping(first);
    for (char32_t c : upper.view()) utf::append_utf8(out, c);
    out.append(word.substr(pos));
    return out;
}

}  // namespace

BindingResult parse_binding(const config::Hotkey& hotkey) {
    // A disabled hot key is BindingOff before its words are checked, so unknown words in it are
    // never reported.
    if (!hotkey.enabled) return BindingOff{};
    uint32_t modifiers = 0;
    for (const std::string& word : hotkey.modifiers) {
        const auto bit = modifier_bit(word);
        if (!bit) return UnknownModifier{word};
        modifiers |= *bit;
    }
    // Counts bytes, so a key of one non-ASCII character is UnusableKey too.
    if (hotkey.key.size() != 1) return UnusableKey{};
    const char key = hotkey.key[0];
    // Virtual-key codes of letters are the upper-case ASCII codes, so "c" becomes 'C'; digits are
    // their own codes.
    if (key >= 'a' && key <= 'z') return HotkeyBinding{modifiers, static_cast<uint32_t>(key - 'a' + 'A')};
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        return HotkeyBinding{modifiers, static_cast<uint32_t>(key)};
    }
    return UnusableKey{};
}

std::string combination_text(const config::Hotkey& hotkey) {
    std::string out;
    for (const std::string& word : hotkey.modifiers) {
        out += first_char_upper(word);
        out += '+';
    }
    out += text::to_upper_utf8(hotkey.key);
    return out;
}

std::string register_failed_text(const config::Hotkey& hotkey, std::string_view error) {
    return fmt::format("ホットキー {} を登録できません（他のアプリが使っている可能性があります）: {}",
                       combination_text(hotkey), error);
}

std::string unknown_modifier_text(const config::Hotkey& hotkey, std::string_view word) {
    return fmt::format("ホットキー {} を登録できません（修飾キー「{}」は alt・ctrl・shift・win のどれでもありません）",
                       combination_text(hotkey), word);
}

}  // namespace hotkey
