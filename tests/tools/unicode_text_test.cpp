/*
 * Tests the conversion between UTF-8 strings and UTF-16LE clipboard bytes, plus first_line_title.
 * Reading stops at the first zero unit or the end, ignores a trailing odd byte and turns unpaired
 * surrogates into U+FFFD. Writing emits little-endian units and one zero unit. The title is the
 * first line without its final CR, cut to 60 code points, or nullopt when that line is empty.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tools/unicode_text.hpp"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(UnicodeText, ReadsUnitsUpToTheFirstZeroOrTheEnd) {
    struct Case { const char* name; Bytes data; std::string text; };
    // Reading works in whole 16-bit units. {0x41,0x00,0x42} holds one unit plus a stray byte and
    // so reads as "A". A reversed pair gives two replacement characters, one per unpaired
    // surrogate.
    const Case cases[] = {
        {"no data", {}, ""},
        {"one byte", {0x41}, ""},
        {"starts with unit 0", {0x00, 0x00, 0x41, 0x00}, ""},
        {"terminated", {0x41, 0x00, 0x42, 0x00, 0x00, 0x00}, "AB"},
        {"text after unit 0 is not read", {0x41, 0x00, 0x00, 0x00, 0x42, 0x00}, "A"},
        {"no terminator reads to the end", {0x41, 0x00, 0x42, 0x00}, "AB"},
        {"last odd byte ignored", {0x41, 0x00, 0x42}, "A"},
        {"Japanese", {0x42, 0x30, 0x22, 0x6F, 0x00, 0x00}, "あ漢"},
        {"surrogate pair", {0x3D, 0xD8, 0x00, 0xDE, 0x00, 0x00}, "😀"},
        {"lone high surrogate at the end", {0x41, 0x00, 0x3D, 0xD8}, "A\uFFFD"},
        {"high surrogate before a letter", {0x3D, 0xD8, 0x41, 0x00}, "\uFFFDA"},
        {"lone low surrogate", {0x00, 0xDE, 0x41, 0x00}, "\uFFFDA"},
        {"reversed pair", {0x00, 0xDE, 0x3D, 0xD8}, "\uFFFD\uFFFD"},
        {"CR LF kept", {0x0D, 0x00, 0x0A, 0x00}, "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text::unicodetext_to_string(c.data), c.text);
    }
}

TEST(UnicodeText, WritesLittleEndianUnitsAndOneZeroUnit) {
    EXPECT_EQ(text::string_to_unicodetext(""), (Bytes{0x00, 0x00}));
    // A is 41 00 and あ (U+3042) is 42 30. 😀 (U+1F600) becomes the pair D83D DE00, written as 3D D8
    // 00 DE, and 00 00 closes the data.
    EXPECT_EQ(text::string_to_unicodetext("Aあ😀"), (Bytes{0x41, 0x00, 0x42, 0x30, 0x3D, 0xD8, 0x00, 0xDE, 0x00, 0x00}));
    // The lone byte 0xFF is not valid UTF-8, so it is written as U+FFFD, which is FD FF.
    EXPECT_EQ(text::string_to_unicodetext("\xFF"), (Bytes{0xFD, 0xFF, 0x00, 0x00}));
    const std::string mixed = "line\r\nΣ ß 日本 😀\u0301";
    EXPECT_EQ(text::unicodetext_to_string(text::string_to_unicodetext(mixed)), mixed);
}

TEST(UnicodeText, FirstLineTitle) {
    const std::string seventy(70, 'x');
    std::string kana70, kana60, emoji61, emoji60;
    for (int i = 0; i < 70; ++i) kana70 += "あ";
    for (int i = 0; i < 60; ++i) kana60 += "あ";
    for (int i = 0; i < 61; ++i) emoji61 += "😀";
    for (int i = 0; i < 60; ++i) emoji60 += "😀";
    struct Case { const char* name; std::string text; std::optional<std::string> title; };
    // Only the one CR directly before the LF is dropped, and leading blanks are kept. The cut
    // counts code points: 61 emoji are 122 UTF-16 units, yet the title keeps 60 emoji.
    const Case cases[] = {
        {"empty", "", std::nullopt},
        {"empty first line", "\r\nabc", std::nullopt},
        {"line feed only", "\nabc", std::nullopt},
        {"second line ignored", "abc\r\ndef", "abc"},
        {"bare line feed", "abc\ndef", "abc"},
        {"carriage return without line feed stays", "abc\r", "abc\r"},
        {"only the last CR before LF goes", "abc\r\r\n", "abc\r"},
        {"leading blanks stay", " \tabc\n", " \tabc"},
        {"cut to 60 ASCII", seventy, std::string(60, 'x')},
        {"cut to 60 characters, not bytes", kana70, kana60},
        {"cut to 60 code points, not UTF-16 units", emoji61, emoji60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text::first_line_title(c.text), c.title);
    }
}

}  // namespace
