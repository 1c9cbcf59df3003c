#include <gtest/gtest.h>

#include "store/entry_rules.hpp"
#include "store_test_helpers.hpp"

namespace {

using namespace store;
using store_test::bytes;
using store_test::format;
using store_test::utf16;

// Expected values computed independently from the FNV-1a definition.
TEST(EntryHash, FollowsFnv1aOverSortedFormats) {
    EXPECT_EQ(entry_hash({}), 0xcbf29ce484222325ULL);
    // One empty name with empty data: a 0x00 byte and eight 0x00 length bytes.
    EXPECT_EQ(entry_hash({format("", {})}), 0xe604823a249029bfULL);
    EXPECT_EQ(entry_hash({format("CF_UNICODETEXT", utf16(std::u16string_view(u"hi\0", 3)))}), 0x45db566fa8ee3f56ULL);
    // Names compare as unsigned bytes: "Z" comes before a Japanese name.
    EXPECT_EQ(entry_hash({format("あ", bytes("2")), format("Z", bytes("1"))}), 0xe3ff51fb372edf50ULL);
    // A name that is a prefix of another comes first.
    EXPECT_EQ(entry_hash({format("CF_TEXTX", bytes("y")), format("CF_TEXT", bytes("x"))}), 0xd18b80b9c50c854eULL);
}

TEST(EntryHash, IgnoresOfferOrderButKeepsOrderOfEqualNames) {
    const auto a = format("CF_UNICODETEXT", utf16(u"x"));
    const auto b = format("CF_LOCALE", bytes("\x11\x04\0\0"));
    const auto c = format("CF_DIB", bytes("pixels"));
    EXPECT_EQ(entry_hash({a, b, c}), entry_hash({c, a, b}));

    const auto same1 = format("X", bytes("1"));
    const auto same2 = format("X", bytes("2"));
    EXPECT_NE(entry_hash({same1, same2}), entry_hash({same2, same1}));
    // The length prefix keeps the split between name and data visible.
    EXPECT_NE(entry_hash({format("ab", bytes("c"))}), entry_hash({format("a", bytes("bc"))}));
}

TEST(EntryTime, FileTimeToUnixSeconds) {
    const struct {
        uint64_t file_time;
        double seconds;
    } cases[] = {
        {0, 0.0},
        {116444735999999999ULL, 0.0},
        {116444736000000000ULL, 0.0},
        {116444736010000000ULL, 1.0},
        {116444736015000000ULL, 1.5},
        {116444736000000001ULL, 1e-7},
        {133500000001234567ULL, 1705526400.1234567},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(modified_from_file_time(c.file_time), c.seconds) << c.file_time;
    }
}

TEST(EntryPreview, TakesFirstUnicodeTextUpToNulAndTwoHundredCharacters) {
    const std::u16string thousand(1000, u'a');
    std::u16string astral;
    for (int i = 0; i < 250; ++i) astral += u"\U0001F600";
    std::string expected_astral;
    for (int i = 0; i < 200; ++i) expected_astral += "\U0001F600";

    const struct {
        const char* name;
        std::vector<StoredFormat> formats;
        std::optional<std::string> preview;
    } cases[] = {
        {"no text format", {format("CF_TEXT", bytes("abc\0"))}, std::nullopt},
        {"name case matters", {format("cf_unicodetext", utf16(u"abc"))}, std::nullopt},
        {"no terminator", {format("CF_UNICODETEXT", utf16(thousand))}, std::string(200, 'a')},
        {"odd byte ignored", {format("CF_UNICODETEXT", bytes(std::string_view("A\0x", 3)))}, "A"},
        {"stops at NUL", {format("CF_UNICODETEXT", utf16(std::u16string(u"ab\0cd", 5)))}, "ab"},
        {"empty when starting with NUL", {format("CF_UNICODETEXT", utf16(std::u16string(u"\0a", 2)))}, ""},
        {"empty when shorter than a unit", {format("CF_UNICODETEXT", bytes("A"))}, ""},
        {"whole pairs at the unit limit", {format("CF_UNICODETEXT", utf16(astral))}, expected_astral},
        {"lone surrogates replaced",
         {format("CF_UNICODETEXT", utf16(std::u16string{u'a', 0xD800, u'b', 0xDC00, 0xD83D}))},
         "a\uFFFDb\uFFFD\uFFFD"},
        {"Japanese", {format("CF_UNICODETEXT", utf16(u"日本語\r\nです"))}, "日本語\r\nです"},
        {"first text format wins",
         {format("CF_LOCALE", bytes("x")), format("CF_UNICODETEXT", utf16(u"one")),
          format("CF_UNICODETEXT", utf16(u"two"))},
         "one"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(entry_preview(c.formats), c.preview) << c.name;
    }
}

TEST(KeepTextFormatsOnly, KeepsTextsInOrderOrLeavesListAlone) {
    std::vector<StoredFormat> no_text{format("CF_DIB", bytes("d")), format("cf_unicodetext", bytes("t"))};
    const auto before = no_text;
    EXPECT_FALSE(keep_text_formats_only(no_text));
    EXPECT_EQ(no_text, before);

    std::vector<StoredFormat> mixed{format("CF_UNICODETEXT", bytes("1")), format("CF_DIB", bytes("d")),
                                    format("CF_UNICODETEXT", bytes("2"))};
    EXPECT_TRUE(keep_text_formats_only(mixed));
    EXPECT_EQ(mixed, (std::vector<StoredFormat>{format("CF_UNICODETEXT", bytes("1")),
                                                format("CF_UNICODETEXT", bytes("2"))}));
}

}  // namespace
