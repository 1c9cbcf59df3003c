/*
 * Tests the menu mnemonic helpers. label_mnemonic finds the lower-cased character after the last
 * lone ampersand of a wide label. escape_menu_label doubles ampersands so that text shows them
 * literally, and lower_menu_char lowers a single character. find_menu_char picks an item for a
 * typed character, searching onward from the highlight. Each table-driven test wraps its rows in
 * SCOPED_TRACE with the case name, so a failure names its row.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ui/menu_mnemonic.hpp"

namespace {

using ui::MenuCharAction;
using ui::MenuCharChoice;

TEST(MenuMnemonic, CharacterAfterTheLastSingleAmpersand) {
    struct Case {
        const char* name;
        std::wstring label;
        std::optional<char32_t> mnemonic;
    };
    const Case cases[] = {
        {"first letter", L"&Open", U'o'},
        {"number prefix", L"&1 Tom && Jerry", U'1'},
        {"Japanese label", L"ツール(&T)", U't'},
        {"only doubled", L"Tom && Jerry", std::nullopt},
        {"doubled, then single", L"&&&a", U'a'},
        {"last of two singles", L"&a &b", U'b'},
        {"single at the end", L"&a b&", std::nullopt},
        {"no ampersand", L"Open", std::nullopt},
        {"empty", L"", std::nullopt},
        {"an ampersand itself", L"&&", std::nullopt},
        {"space", L"& x", U' '},
        {"Latin-1 capital", L"&\u00C4rger", U'\u00E4'},
        {"Greek capital", L"&\u03A3", U'\u03C3'},
        {"dotted capital I: simple mapping", L"&\u0130", U'i'},
        {"kana has no case", L"&あ", U'あ'},
        {"surrogate pair", std::wstring{L'&', wchar_t(0xD83D), wchar_t(0xDE00)}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::label_mnemonic(c.label), c.mnemonic);
    }
}

TEST(MenuMnemonic, EscapedTextShowsItsAmpersandsAndMakesNoMnemonic) {
    EXPECT_EQ(ui::escape_menu_label("Tom & Jerry"), "Tom && Jerry");
    // Each ampersand is doubled on its own, so three become six.
    EXPECT_EQ(ui::escape_menu_label("&&&"), "&&&&&&");
    // Bytes of the other characters pass through unchanged; only the ampersand is doubled.
    EXPECT_EQ(ui::escape_menu_label("資料&メモ"), "資料&&メモ");
    EXPECT_EQ(ui::escape_menu_label(""), "");
    // A folder named "Jerry &" after a number prefix: unescaped, it would take the mnemonic away.
    EXPECT_EQ(ui::label_mnemonic(L"&1 Jerry &"), std::nullopt);
    // Doubled, the trailing pair is a literal ampersand, so the number prefix keeps '1'.
    EXPECT_EQ(ui::label_mnemonic(L"&1 Jerry &&"), U'1');
}

// Digits and symbols come back unchanged, and letters beyond ASCII, Latin-1 and full-width alike,
// are lowered too.
TEST(MenuMnemonic, LowerCase) {
    EXPECT_EQ(ui::lower_menu_char(U'A'), U'a');
    EXPECT_EQ(ui::lower_menu_char(U'z'), U'z');
    EXPECT_EQ(ui::lower_menu_char(U'@'), U'@');
    EXPECT_EQ(ui::lower_menu_char(U'\u00C9'), U'\u00E9');
    EXPECT_EQ(ui::lower_menu_char(U'\uFF21'), U'\uFF41');  // full-width A
    EXPECT_EQ(ui::lower_menu_char(U'1'), U'1');
}

// Entries without a character never match. With several matches the next one after the highlight
// is selected, wrapping to the start. A single match is executed even when it is the highlighted
// item. No match gives Ignore at index 0, and a highlight past the end is treated as no highlight,
// so the search starts at 0.
TEST(MenuMnemonic, SearchesCyclicallyFromTheHighlightedItem) {
    // positions: 0 a, 1 b, 2 a, 3 (none: separator or disabled), 4 c
    const std::vector<std::optional<char32_t>> items{U'a', U'b', U'a', std::nullopt, U'c'};
    struct Case {
        const char* name;
        std::optional<std::size_t> highlighted;
        char32_t typed;
        MenuCharChoice choice;
    };
    const Case cases[] = {
        {"several: the first is selected", std::nullopt, U'a', {MenuCharAction::Select, 0}},
        {"upper case typed", std::nullopt, U'A', {MenuCharAction::Select, 0}},
        {"next after the highlight", 0, U'a', {MenuCharAction::Select, 2}},
        {"wraps around", 2, U'a', {MenuCharAction::Select, 0}},
        {"wraps from the last item", 4, U'a', {MenuCharAction::Select, 0}},
        {"one match executes", 3, U'b', {MenuCharAction::Execute, 1}},
        {"the highlighted item itself", 4, U'c', {MenuCharAction::Execute, 4}},
        {"no match", 1, U'z', {MenuCharAction::Ignore, 0}},
        {"highlight out of range counts as none", 9, U'a', {MenuCharAction::Select, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::find_menu_char(items, c.highlighted, c.typed), c.choice);
    }
    // An empty item list gives a default-constructed choice.
    EXPECT_EQ(ui::find_menu_char({}, std::nullopt, U'a'), MenuCharChoice{});
}

}  // namespace
