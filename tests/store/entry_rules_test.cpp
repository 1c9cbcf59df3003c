/*
 * Tests the rules that turn a capture's stored formats into entry data. These are the FNV-1a hash
 * over formats sorted by name, the conversion of a file time to Unix seconds, and the preview
 * taken from the first CF_UNICODETEXT, along with whether that preview holds the whole text. A
 * last test covers dropping every format but text. The expected values are fixed numbers, so any
 * change to the hash order, the length encoding or the preview limits shows up here.
 */
#include <gtest/gtest.h>

#include <random>

#include "store/entry_rules.hpp"
#include "store_test_helpers.hpp"
#include "utf/utf8.hpp"

namespace {

using namespace store;
using store_test::bytes;
using store_test::format;
using store_test::utf16;

// Expected values computed independently from the FNV-1a definition.
TEST(EntryHash, FollowsFnv1aOverSortedFormats) {
    // With no formats nothing is mixed in, so the result is the FNV-1a 64-bit offset basis itself.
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
    // Only the sorted name order counts, so all three offer orders hash the same bytes.
    EXPECT_EQ(entry_hash({a, b, c}), entry_hash({c, a, b}));

    const auto same1 = format("X", bytes("1"));
    const auto same2 = format("X", bytes("2"));
    // Formats with equal names keep their offer order through the sort, so swapping the two
    // formats named X changes the bytes that are hashed.
    EXPECT_NE(entry_hash({same1, same2}), entry_hash({same2, same1}));
    // The length prefix keeps the split between name and data visible.
    EXPECT_NE(entry_hash({format("ab", bytes("c"))}), entry_hash({format("a", bytes("bc"))}));
}

TEST(EntryTime, FileTimeToUnixSeconds) {
    // Times are 100-nanosecond ticks. The epoch's tick count and anything before it map to 0.0,
    // and each tick past it adds 1e-7 seconds, so 15000000 ticks past it give 1.5.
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
    // These are 250 surrogate pairs, 500 units in all. The preview keeps 200 characters and keeps
    // each pair whole.
    for (int i = 0; i < 250; ++i) astral += u"\U0001F600";
    std::string expected_astral;
    for (int i = 0; i < 200; ++i) expected_astral += "\U0001F600";

    // A CF_UNICODETEXT format always yields a preview, which is empty when the data starts with
    // NUL or is shorter than two bytes. The result is nullopt only when no format matches that
    // exact name. A trailing odd byte is dropped, and each lone surrogate becomes U+FFFD.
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

// The search takes a text from the entry's preview instead of its file only
// where the preview and the saved size show it to be all of the text.
TEST(EntryPreview, IsTheWholeTextOnlyWhenItAndTheSavedSizeSaySo) {
    // Appends the terminating NUL unit that a complete saved text ends with.
    const auto nul = [](std::u16string text) { return text.push_back(u'\0'), text; };
    std::u16string pairs;
    for (int i = 0; i < 150; ++i) pairs += u"\U0001F600";
    // The preview counts as the whole text only when the data is exactly its text plus one NUL
    // unit and has fewer than 200 characters. At 200 characters the preview may have been cut. A
    // missing NUL, anything after it, or an odd byte means there are bytes the preview does not
    // show.
    const struct {
        const char* name;
        std::vector<uint8_t> data;
        bool whole;
    } cases[] = {
        {"a text and its unit 0", utf16(nul(u"日本語 text")), true},
        {"only the unit 0", utf16(nul(u"")), true},
        {"199 characters", utf16(nul(std::u16string(199, u'a'))), true},
        {"150 pairs of surrogates", utf16(nul(pairs)), true},
        {"a lone surrogate", utf16(nul(std::u16string{u'a', 0xD800, u'b'})), true},
        {"200 characters: the preview may be cut", utf16(nul(std::u16string(200, u'a'))), false},
        {"no unit 0", utf16(u"abc"), false},
        {"no data", {}, false},
        {"more after the unit 0", utf16(std::u16string(u"ab\0cd\0", 6)), false},
        {"two units 0", utf16(std::u16string(u"ab\0\0", 4)), false},
        {"an odd byte after the unit 0", [&] { auto d = utf16(nul(u"ab")); d.push_back('x'); return d; }(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<StoredFormat> formats{format("CF_UNICODETEXT", c.data)};
        // The saved size is set to the data's byte count, the only field of FormatMeta these cases
        // change.
        const FormatMeta saved{"CF_UNICODETEXT", 13, "x_0.bin", c.data.size(), std::nullopt};
        const auto preview = entry_preview(formats);
        EXPECT_EQ(preview_is_whole_text(preview, saved), c.whole);
        if (c.whole) {
            EXPECT_EQ(preview, utf::utf16le_to_utf8(c.data));
        }
    }
    // Without a preview there is no text to stand in for the file, whatever the saved size says.
    EXPECT_FALSE(preview_is_whole_text(std::nullopt, {"CF_UNICODETEXT", 13, "x_0.bin", 2, std::nullopt}));
}

// What the search finds in a preview it finds in the whole text: a preview
// begins its text, also where the units' limit cuts a pair of surrogates
// (the cut comes after 200 characters).
TEST(EntryPreview, BeginsItsText) {
    std::u16string cut_pair(399, u'a');
    cut_pair += u"\U0001F600 and more";
    std::u16string pairs_then_cut;
    for (int i = 0; i < 199; ++i) pairs_then_cut += u"\U0001F600";
    pairs_then_cut += u"a\U0001F600";
    // A fixed seed keeps the 300 random texts the same on every run, so a failure can be repeated.
    std::mt19937 random(3);
    std::vector<std::u16string> texts{cut_pair, pairs_then_cut, u"short \xD800"};
    for (int i = 0; i < 300; ++i) {
        // Lone high and low surrogates, a full pair and NUL are mixed in, so cuts land inside
        // pairs and some texts end early at a NUL.
        const char16_t units[] = {u'a', u'\u65E5', 0xD83D, 0xDE00, 0xDC00, u'\0'};
        std::u16string text;
        for (int n = static_cast<int>(random() % 600); n > 0; --n) text += units[random() % std::size(units)];
        texts.push_back(text);
    }
    for (const auto& text : texts) {
        const auto data = utf16(text);
        const auto preview = entry_preview({format("CF_UNICODETEXT", data)});
        // Every text here sits in a CF_UNICODETEXT format, so a preview always exists, even for an
        // empty text.
        ASSERT_TRUE(preview);
        EXPECT_TRUE(utf::utf16le_to_utf8(data).starts_with(*preview)) << *preview;
    }
}

TEST(KeepTextFormatsOnly, KeepsTextsInOrderOrLeavesListAlone) {
    std::vector<StoredFormat> no_text{format("CF_DIB", bytes("d")), format("cf_unicodetext", bytes("t"))};
    const auto before = no_text;
    // With no CF_UNICODETEXT of that exact name, the function returns false and leaves the list as
    // it was instead of emptying it.
    EXPECT_FALSE(keep_text_formats_only(no_text));
    EXPECT_EQ(no_text, before);

    std::vector<StoredFormat> mixed{format("CF_UNICODETEXT", bytes("1")), format("CF_DIB", bytes("d")),
                                    format("CF_UNICODETEXT", bytes("2"))};
    // Otherwise every other format is removed and the texts keep their order.
    EXPECT_TRUE(keep_text_formats_only(mixed));
    EXPECT_EQ(mixed, (std::vector<StoredFormat>{format("CF_UNICODETEXT", bytes("1")),
                                                format("CF_UNICODETEXT", bytes("2"))}));
}

}  // namespace
