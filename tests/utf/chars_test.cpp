/*
 * Checks the UTF-8 text helpers. trim_space strips Unicode white space such as U+3000, U+00A0 and
 * U+2003 from both ends, but keeps inner spaces and any bytes that are not white space.
 * count_chars and first_chars count and cut by code point, so "aあ😀" is 3 characters though it is 8
 * bytes. is_valid_utf8 rejects overlongs, surrogates, values past U+10FFFF and cut-off sequences.
 */
#include <gtest/gtest.h>

#include "utf/chars.hpp"
#include "utf/utf8.hpp"

namespace {

using namespace utf;

TEST(UnicodeText, TrimsUnicodeWhiteSpaceOnly) {
    EXPECT_EQ(trim_space("\u3000 \t名前\u00A0\u2003\r\n"), "名前");
    EXPECT_EQ(trim_space("\u3000"), "");
    EXPECT_EQ(trim_space(""), "");
    EXPECT_EQ(trim_space("a b"), "a b");
    // Zero-width space is not white space; a stray continuation byte is not either.
    EXPECT_EQ(trim_space("\u200Bx\u200B"), "\u200Bx\u200B");
    EXPECT_EQ(trim_space("x\x80"), "x\x80");
    EXPECT_EQ(trim_space("\xE3\x80"), "\xE3\x80");
}

TEST(UnicodeText, CountsAndCutsByCharacter) {
    EXPECT_EQ(count_chars("aあ😀"), 3u);
    EXPECT_EQ(first_chars("aあ😀b", 3), "aあ😀");
    // A count beyond the length of the text returns the text whole.
    EXPECT_EQ(first_chars("ab", 5), "ab");
    EXPECT_EQ(first_chars("ab", 0), "");
}

TEST(UnicodeText, ValidatesUtf8) {
    for (const char* good : {"", "plain", "日本語", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF"}) {
        EXPECT_TRUE(is_valid_utf8(good)) << good;
    }
    for (const char* bad : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80",
                            "\x80", "\xE3\x81", "a\xFF"}) {
        EXPECT_FALSE(is_valid_utf8(bad)) << bad;
    }
}

}  // namespace
