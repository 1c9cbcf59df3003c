/*
 * Compares modifier words through config::modifier_key, so any two words that map to the same key
 * count as one box. That lets read_modifiers keep the opened list as it was, spelling and unknown
 * words included, until some box actually changes.
 */
#include "settings/modifiers.hpp"

#include <algorithm>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "config/modifier_words.hpp"
#include "settings/field_tables.hpp"

namespace settings {

bool is_modifier_word(std::string_view word) { return config::modifier_key(word).has_value(); }

bool holds_modifier(const std::vector<std::string>& words, std::string_view name) {
    const auto wanted = config::modifier_key(name);
    // A `name` with no key gives false even if the list holds that same text.
    return wanted &&
           std::ranges::any_of(words, [&](const std::string& word) { return config::modifier_key(word) == wanted; });
}

std::string unknown_modifiers_warning(const std::vector<std::string>& words) {
    std::vector<std::string_view> unknown;
    for (const std::string& word : words) {
        if (!is_modifier_word(word)) unknown.push_back(word);
    }
    // The empty string is the "no warning" value that the dialog puts in its status line.
    if (unknown.empty()) return {};
    return fmt::format("config.toml の修飾キー「{}」は使えないため、ホットキーは登録されません。"
                       "修飾キーのチェックを変えて OK を押すと、チェックしたものだけに置き換わります",
                       fmt::join(unknown, "」「"));
}

std::vector<std::string> read_modifiers(const std::vector<std::string>& initial,
                                        const std::vector<std::string>& checked) {
    // The comparison is made per box, not per list. For example, an opened list with an unknown
    // word still agrees with the checked boxes when every box matches, so the unknown word is
    // kept.
    const bool agree = std::ranges::all_of(modifier_boxes, [&](const ModifierBox& box) {
        return holds_modifier(initial, box.name) == holds_modifier(checked, box.name);
    });
    return agree ? initial : checked;
}

}  // namespace settings
