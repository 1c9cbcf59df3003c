/*
 * `modifier_key` maps exactly four words (ctrl, shift, alt, win) to `ModifierKey`, ignoring the
 * case of ASCII letters only, and returns nullopt for anything else.
 */
#include <gtest/gtest.h>

#include "config/modifier_words.hpp"

namespace {

using config::ModifierKey;

TEST(ModifierWords, FourWordsInAnyAsciiCase) {
    const struct {
        std::string_view word;
        std::optional<ModifierKey> key;
    } cases[] = {
        {"ctrl", ModifierKey::Ctrl}, {"CTRL", ModifierKey::Ctrl},   {"Shift", ModifierKey::Shift},
        {"aLt", ModifierKey::Alt},   {"WIN", ModifierKey::Win},     {"", std::nullopt},
        {"control", std::nullopt},   {"ctr", std::nullopt},         {"ctrl ", std::nullopt},
        {"hyper", std::nullopt},     {"ｃｔｒｌ", std::nullopt},  // full-width letters are not ASCII
        {"w\xC4\xB0n", std::nullopt},                               // a dotted capital I is not "i"
    };
    // The whole word must match: the table rejects prefixes, longer spellings, a trailing space,
    // full-width letters and a non-ASCII capital I.
    for (const auto& c : cases) EXPECT_EQ(config::modifier_key(c.word), c.key) << c.word;
}

}  // namespace
