/*
 * Tests that parse_binding turns a config hot key into registration data (modifier flags and a key
 * code) or into the reason it cannot. Also tests that the texts naming a combination and its
 * errors keep the words as they were written.
 */
#include "hotkey/binding.hpp"

#include <gtest/gtest.h>

namespace {

using namespace hotkey;

// Bindings are enabled unless the last argument says otherwise.
config::Hotkey binding(std::vector<std::string> modifiers, std::string key, bool enabled = true) {
    return config::Hotkey{enabled, std::move(modifiers), std::move(key)};
}

TEST(ParseBinding, TurnsWordsAndKeyIntoRegistration) {
    struct Case {
        const char* name;
        config::Hotkey hotkey;
        BindingResult expected;
    };
    // Modifier words match in any case. A disabled binding is BindingOff before any word is
    // checked. The first unknown word is the one named, and words are checked before the key. The
    // key must be one ASCII letter or digit; a lower-case letter is mapped to the upper-case code,
    // so v gives 0x56.
    const Case cases[] = {
        {"default Alt+C", binding({"alt"}, "C"), HotkeyBinding{kModAlt, 'C'}},
        {"no modifiers", binding({}, "C"), HotkeyBinding{0, 'C'}},
        {"any case, lower-case key", binding({"Alt", "ctrl"}, "v"), HotkeyBinding{kModAlt | kModControl, 0x56}},
        {"all four and a digit", binding({"WIN", "Shift", "cTrL", "alt"}, "1"),
         HotkeyBinding{kModAlt | kModControl | kModShift | kModWin, '1'}},
        {"disabled", binding({"alt"}, "C", false), BindingOff{}},
        {"disabled with a bad word", binding({"meta"}, "C", false), BindingOff{}},
        {"unknown word", binding({"alt", "meta"}, "C"), UnknownModifier{"meta"}},
        {"empty word", binding({"ctrl", ""}, "C"), UnknownModifier{""}},
        {"first unknown word named", binding({"foo", "bar"}, "C"), UnknownModifier{"foo"}},
        {"word checked before key", binding({"hyper"}, "F1"), UnknownModifier{"hyper"}},
        {"function key", binding({"alt"}, "F1"), UnusableKey{}},
        {"two characters", binding({"alt"}, "CC"), UnusableKey{}},
        {"non-ASCII letter", binding({"alt"}, "ä"), UnusableKey{}},
        {"empty key", binding({"alt"}, ""), UnusableKey{}},
        {"punctuation", binding({"alt"}, ";"), UnusableKey{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse_binding(c.hotkey), c.expected);
    }
}

TEST(BindingTexts, NameTheCombinationAsWritten) {
    // Only the first character of each word is upper-cased; the rest is kept, and the words are
    // joined by +.
    EXPECT_EQ(combination_text(binding({"alt"}, "c")), "Alt+C");
    EXPECT_EQ(combination_text(binding({"CTRL", "shift"}, "1")), "CTRL+Shift+1");
    EXPECT_EQ(combination_text(binding({}, "x")), "X");
    // The full upper-case mapping of the first character: ß becomes SS.
    EXPECT_EQ(combination_text(binding({"ßhift", "ä"}, "q")), "SShift+Ä+Q");

    // The system message follows the combination text unchanged.
    EXPECT_EQ(register_failed_text(binding({"alt"}, "c"), "Hot key is already registered. (0x80070581)"),
              "ホットキー Alt+C を登録できません（他のアプリが使っている可能性があります）: "
              "Hot key is already registered. (0x80070581)");
    // The combination shows the unknown word capitalised as Meta, while the quoted word stays as
    // written.
    EXPECT_EQ(unknown_modifier_text(binding({"alt", "meta"}, "c"), "meta"),
              "ホットキー Alt+Meta+C を登録できません（修飾キー「meta」は alt・ctrl・shift・win のどれでもありません）");
}

}  // namespace
