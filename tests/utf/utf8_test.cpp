/*
 * Checks utf::decode_utf8, which reads one code point at pos and moves pos past it, with
 * utf::append_utf8 as its inverse. It also checks how bad bytes are read: each maximal ill-formed
 * subpart yields exactly one U+FFFD.
 */
#include <gtest/gtest.h>

#include <vector>

#include "utf/utf8.hpp"

namespace {

std::vector<char32_t> decode_all(std::string_view s) {
    std::vector<char32_t> out;
    // The loop ends only because each decode_utf8 call advances pos by at least one byte, bad
    // input included.
    for (std::size_t pos = 0; pos < s.size();) out.push_back(utf::decode_utf8(s, pos));
    return out;
}

TEST(Utf8, DecodesEveryLengthAndEncodesBack) {
    const std::string s = "a\u00E9\u3042\U0001F600\U0010FFFF";
    EXPECT_EQ(decode_all(s), (std::vector<char32_t>{U'a', 0xE9, 0x3042, 0x1F600, 0x10FFFF}));
    std::string encoded;
    for (const char32_t c : decode_all(s)) utf::append_utf8(encoded, c);
    EXPECT_EQ(encoded, s);
}

TEST(Utf8, IllFormedBytesBecomeOneReplacementPerMaximalSubpart) {
    constexpr char32_t R = utf::kReplacementCharacter;
    struct Case { const char* name; std::string in; std::vector<char32_t> out; };
    // A valid but cut-off prefix such as F0 9F 98 counts as one subpart. C0, or E0 followed by 80,
    // cannot start any valid sequence, so each of those bytes is replaced alone.
    const Case cases[] = {
        {"lone continuation", "a\x80" "b", {U'a', R, U'b'}},
        {"truncated at the end", "a\xE3\x81", {U'a', R}},
        {"truncated before ASCII", "\xF0\x9F\x98" "b", {R, U'b'}},
        {"overlong", "\xC0\xAF", {R, R}},
        {"overlong three-byte", "\xE0\x80\xAF", {R, R, R}},
        {"encoded surrogate", "\xED\xA0\x80", {R, R, R}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"invalid lead", "\xFF\xFE", {R, R}},
        {"NUL is a character", std::string("\0", 1), {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode_all(c.in), c.out);
    }
}

}  // namespace
