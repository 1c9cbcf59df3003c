/*
 * Implements the mnemonic rules of owner-drawn menus. label_mnemonic finds an item's key in its
 * label, and lower_menu_char folds both that key and the typed character to one case.
 * find_menu_char then picks the item that a key press chooses.
 */
#include "ui/menu_mnemonic.hpp"

#include "tools/case_mapping.hpp"
#include "utf/surrogates.hpp"

namespace ui {
namespace {

}  // namespace

std::string escape_menu_label(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        // "A&B" becomes "A&&B", which a menu shows as A&B.
        if (c == '&') escaped += '&';
        escaped += c;
    }
    return escaped;
}

char32_t lower_menu_char(char32_t c) {
    // Below U+00C0 the ASCII rule is applied directly, without the table lookup.
    if (c < 0xC0) return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
    // The full mapping's first code point is the simple mapping (U+0130 is the
    // one character whose full lower case is longer).
    const text::CaseMapping mapped = text::lower_case_mapping(c);
    return mapped.size > 0 ? mapped.code_points[0] : c;
}

std::optional<char32_t> label_mnemonic(std::wstring_view label) {
    std::optional<char32_t> found;
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] != L'&') continue;
        // A doubled ampersand is skipped as one literal character and never starts a mnemonic.
        if (i + 1 < label.size() && label[i + 1] == L'&') {
            ++i;
            continue;
        }
        // Each single "&" drops any earlier find, so the last one wins: "&a&b" gives b, and a
        // trailing "&" gives none.
        found.reset();
        if (i + 1 < label.size()) {
            const auto unit = static_cast<char32_t>(label[i + 1]);
            if (!utf::is_surrogate(unit)) found = lower_menu_char(unit);
            ++i;
        }
    }
    return found;
}

MenuCharChoice find_menu_char(std::span<const std::optional<char32_t>> mnemonics,
                              std::optional<std::size_t> highlighted, char32_t typed) {
    const std::size_t n = mnemonics.size();
    if (n == 0) return {};
    const char32_t key = lower_menu_char(typed);
    // With four items and item 3 highlighted, the search starts at (3+1)%4 = 0; a highlight out of
    // range also starts at 0.
    const std::size_t start = highlighted && *highlighted < n ? (*highlighted + 1) % n : 0;
    std::optional<std::size_t> first;
    std::size_t matches = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t position = (start + k) % n;
        // Empty slots never equal a key, so they are passed over.
        if (mnemonics[position] != key) continue;
        if (!first) first = position;
        ++matches;
    }
    if (!first) return {};
    // first is the first match in search order, not the lowest position: with matches at 1 and 3
    // and item 1 highlighted, 3 is selected.
    return {matches == 1 ? MenuCharAction::Execute : MenuCharAction::Select, *first};
}

}  // namespace ui
