/*
 * Checks the UTF-8 and UTF-16 conversions in utf. widen and narrow round-trip every plane, turn
 * each maximal ill-formed UTF-8 subpart or lone surrogate into U+FFFD, and keep embedded NULs.
 * utf16_fit tells how many leading units fit in a given room without splitting a surrogate pair,
 * for wstring and u16string alike. The surrogate predicates split D800–DBFF from DC00–DFFF.
 */
#include <gtest/gtest.h>

#include "utf/surrogates.hpp"
#include "utf/wide.hpp"

namespace {

TEST(Wide, RoundTripsEveryPlane) {
    const std::string text = "abc \xC3\xA9 \xE3\x81\x82\xE6\xBC\xA2 \xF0\x9F\x98\x80";  // a é あ漢 😀
    const std::wstring wide = utf::widen(text);
    // U+1F600 becomes the pair D83D DE00, so the wide string holds two units for it.
    EXPECT_EQ(wide, L"abc \u00E9 \u3042\u6F22 \xD83D\xDE00");
    EXPECT_EQ(utf::narrow(wide), text);
    EXPECT_EQ(utf::widen(""), L"");
    EXPECT_EQ(utf::narrow(L""), "");
}

TEST(Wide, IllFormedUtf8BecomesReplacementPerMaximalSubpart) {
    struct Case { const char* name; std::string in; std::wstring out; };
    const Case cases[] = {
        {"lone continuation", "a\x80" "b", L"a\uFFFDb"},
        {"truncated three-byte sequence at end", "a\xE3\x81", L"a\uFFFD"},
        {"truncated sequence before ASCII", "\xE3\x81" "b", L"\uFFFDb"},
        {"overlong slash", "\xC0\xAF", L"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid lead byte", "\xFF", L"\uFFFD"},
        {"embedded NUL kept", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf::widen(c.in), c.out);
    }
}

TEST(Wide, LoneSurrogatesBecomeReplacement) {
    EXPECT_EQ(utf::narrow(std::wstring(L"a\xD800" L"b")), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(utf::narrow(std::wstring(1, wchar_t(0xDC00))), "\xEF\xBF\xBD");
    EXPECT_EQ(utf::narrow(std::wstring(1, wchar_t(0xD83D))), "\xEF\xBF\xBD");  // high surrogate at the end
    // A low half followed by a high half is not a pair, so each is replaced on its own.
    EXPECT_EQ(utf::narrow(std::wstring{wchar_t(0xDE00), wchar_t(0xD83D)}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Wide, AFitNeverEndsInsideASurrogatePair) {
    const std::wstring text = utf::widen("a\xF0\x9F\x98\x80" "b");  // a, U+1F600 as a pair, b
    ASSERT_EQ(text.size(), 4u);
    // For "a", a pair, "b": room 2 would end between the halves, so the fit backs off to 1. Room 3
    // takes the whole pair, and any room past 4 gives the full length.
    const struct {
        size_t room, fit;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 4}, {9, 4}};
    for (const auto& c : cases) EXPECT_EQ(utf::utf16_fit(text, c.room), c.fit) << c.room;
    // Lone halves are cut like any unit.
    EXPECT_EQ(utf::utf16_fit(std::wstring{wchar_t(0xDC00), wchar_t(0xDC00)}, 1), 1u);
    // D800 followed by 'x' is no pair, so cutting right after it splits nothing.
    EXPECT_EQ(utf::utf16_fit(std::wstring{wchar_t(0xD800), L'x'}, 1), 1u);
    // The same rule for UTF-16 held as char16_t.
    const std::u16string units = u"a\U0001F600b";
    for (const auto& c : cases) EXPECT_EQ(utf::utf16_fit(units, c.room), c.fit) << c.room;
}

TEST(Wide, SurrogateHalves) {
    // 0xD7FF and 0xE000 lie just outside the surrogate block. 0x1F600 is a code point above any
    // unit and matches neither half.
    const struct {
        char32_t unit;
        bool high, low;
    } cases[] = {{0xD7FF, false, false}, {0xD800, true, false}, {0xDBFF, true, false}, {0xDC00, false, true},
                 {0xDFFF, false, true},  {0xE000, false, false}, {0x1F600, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(utf::is_high_surrogate(c.unit), c.high) << std::hex << uint32_t(c.unit);
        EXPECT_EQ(utf::is_low_surrogate(c.unit), c.low) << std::hex << uint32_t(c.unit);
        EXPECT_EQ(utf::is_surrogate(c.unit), c.high || c.low) << std::hex << uint32_t(c.unit);
    }
}

}  // namespace
