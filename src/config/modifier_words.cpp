/*
 * Maps a modifier word to its key by comparing it, folded to ASCII lower case one character at a
 * time, with four fixed lower-case names.
 */
#include "config/modifier_words.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace config {

std::optional<ModifierKey> modifier_key(std::string_view word) {
    static constexpr std::array<std::pair<std::string_view, ModifierKey>, 4> words{{
        {"ctrl", ModifierKey::Ctrl},
        {"shift", ModifierKey::Shift},
        {"alt", ModifierKey::Alt},
        {"win", ModifierKey::Win},
    }};
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (const auto& [name, key] : words) {
        // ranges::equal also compares lengths, so "ctr" or "ctrl " fail; only A to Z is folded,
        // and every other byte compares as it is.
        if (std::ranges::equal(word, name, [&](char a, char b) { return lower(a) == b; })) return key;
    }
    return std::nullopt;
}

}  // namespace config
