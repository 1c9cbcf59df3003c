#include "settings/modifiers.hpp"

#include <algorithm>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "settings/field_tables.hpp"

namespace settings {
namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool same_modifier(std::string_view word, std::string_view name) {
    return word.size() == name.size() &&
           std::ranges::equal(word, name, [](char a, char b) { return ascii_lower(a) == ascii_lower(b); });
}

bool is_modifier_word(std::string_view word) {
    return std::ranges::any_of(modifier_boxes, [&](const ModifierBox& box) { return same_modifier(word, box.name); });
}

bool holds_modifier(const std::vector<std::string>& words, std::string_view name) {
    return std::ranges::any_of(words, [&](const std::string& word) { return same_modifier(word, name); });
}

std::string unknown_modifiers_warning(const std::vector<std::string>& words) {
    std::vector<std::string_view> unknown;
    for (const std::string& word : words) {
        if (!is_modifier_word(word)) unknown.push_back(word);
    }
    if (unknown.empty()) return {};
    return fmt::format("config.toml の修飾キー「{}」は使えないため、ホットキーは登録されません。"
                       "修飾キーのチェックを変えて OK を押すと、チェックしたものだけに置き換わります",
                       fmt::join(unknown, "」「"));
}

std::vector<std::string> read_modifiers(const std::vector<std::string>& initial,
                                        const std::vector<std::string>& checked) {
    const bool agree = std::ranges::all_of(modifier_boxes, [&](const ModifierBox& box) {
        return holds_modifier(initial, box.name) == holds_modifier(checked, box.name);
    });
    return agree ? initial : checked;
}

}  // namespace settings
