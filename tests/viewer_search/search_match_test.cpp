/*
 * Checks the search's text handling against fixed references: a UTF-16 stream decoder fed in any
 * pieces must give what the clipboard conversion text::unicodetext_to_string gives for the whole
 * text, folding from bytes or UTF-8 must equal folding code point by code point, needle matching
 * over streamed and folded text must agree, and contains_bytes must agree with std::string::find.
 * Random cases use fixed seeds, so a failing round repeats with the same data.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tools/case_mapping.hpp"
#include "tools/unicode_text.hpp"
#include "viewer_search/search_fold.hpp"
#include "viewer_search/search_match.hpp"

namespace {

using Bytes = std::vector<uint8_t>;

// Everything the stream decoder gives, fed in the pieces cut at `cuts`.
std::string decode_in_pieces(const Bytes& data, const std::vector<size_t>& cuts) {
    std::string out;
    // The callback returns true for every code point, so nothing ends the decoding before the data
    // runs out.
    const auto emit = [&out](char32_t c) {
        utf::append_utf8(out, c);
        return true;
    };
    search::Utf16Decoder decoder;
    size_t from = 0;
    // Cuts are ascending offsets and each piece runs from the previous cut to this one; with 6
    // bytes and cuts {1, 3} the pieces are [0,1), [1,3) and [3,6), and a cut of 0 feeds an empty
    // piece.
    for (size_t cut : cuts) {
        decoder.feed(std::span(data).subspan(from, cut - from), emit);
        from = cut;
    }
    decoder.feed(std::span(data).subspan(from), emit);
    // Needed for a high surrogate at the very end: with 41 00 3D D8 the U+FFFD appears only here,
    // since no later unit can pair with it.
    decoder.finish(emit);
    return out;
}

TEST(SearchDecoding, PiecesDecodeAsTheWholeClipboardTextDoes) {
    struct Case { const char* name; Bytes data; std::string text; };
    const Case cases[] = {
        {"empty", {}, ""},
        {"one odd byte", {0x41}, ""},
        {"odd last byte ignored", {0x41, 0x00, 0x42}, "A"},
        {"NUL in the middle ends the text", {0x41, 0x00, 0x00, 0x00, 0x42, 0x00}, "A"},
        {"surrogate pair", {0x3D, 0xD8, 0x00, 0xDE, 0x41, 0x00}, "😀A"},
        {"high surrogate at the end", {0x41, 0x00, 0x3D, 0xD8}, "A\uFFFD"},
        {"high surrogate, odd byte", {0x3D, 0xD8, 0x41}, "\uFFFD"},
        {"high surrogate then NUL", {0x3D, 0xD8, 0x00, 0x00, 0x41, 0x00}, "\uFFFD"},
        {"high surrogate then a letter", {0x3D, 0xD8, 0x41, 0x00}, "\uFFFDA"},
        {"two high surrogates then a low", {0x3D, 0xD8, 0x3D, 0xD8, 0x00, 0xDE}, "\uFFFD😀"},
        {"lone low surrogate", {0x00, 0xDE, 0x41, 0x00}, "\uFFFDA"},
        {"Greek capitals", {0x9F, 0x03, 0x94, 0x03, 0x9F, 0x03, 0xA3, 0x03}, "ΟΔΟΣ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(text::unicodetext_to_string(c.data), c.text) << "the clipboard conversion is the reference";
        EXPECT_EQ(decode_in_pieces(c.data, {}), c.text);
        // Every single cut from 0 to the size, inclusive, so some cuts fall inside a unit and
        // between the halves of a surrogate pair.
        for (size_t cut = 0; cut <= c.data.size(); ++cut) EXPECT_EQ(decode_in_pieces(c.data, {cut}), c.text) << cut;
        std::vector<size_t> every_byte;
        // Cuts at every byte feed one byte per piece, the hardest split for a decoder that must
        // carry half units over.
        for (size_t i = 1; i < c.data.size(); ++i) every_byte.push_back(i);
        EXPECT_EQ(decode_in_pieces(c.data, every_byte), c.text);
        // Folding straight from the bytes must equal folding the reference conversion's text.
        EXPECT_EQ(search::fold_utf16(c.data), search::fold_text(c.text));
    }
}

// Texts of every kind of unit, ASCII capitals and unit 0 among them, fold
// from their bytes as the clipboard conversion and the fold of the decoded
// text together do.
TEST(SearchFolding, ClipboardDataFoldsAsItsDecodedText) {
    std::mt19937 random(11);
    search::FoldBuffer buffer;
    const char16_t units[] = {u'A', u'z', u'Q', u'@', u'[', u'\u00C4', u'\u00DF', u'\u0130', u'\u03A3', u'\u0422',
                              u'\u212A', u'\u65E5', u'\u30AB', u'\uFF21', u'\uFFFD', 0xD83D, 0xDE00, 0xD801, 0xDC00};
    for (int round = 0; round < 2000; ++round) {
        Bytes data;
        for (int i = static_cast<int>(random() % 40); i > 0; --i) {
            // About one unit in sixty is 0, so many texts end early at a NUL with units after it.
            const char16_t u = random() % 60 == 0 ? 0 : units[random() % std::size(units)];
            data.push_back(static_cast<uint8_t>(u));
            data.push_back(static_cast<uint8_t>(u >> 8));
        }
        // One round in four gets an odd trailing byte, which must not count as text.
        if (random() % 4 == 0) data.push_back(static_cast<uint8_t>(random()));
        ASSERT_EQ(search::fold_utf16(data), search::fold_text(text::unicodetext_to_string(data))) << round;
        ASSERT_EQ(buffer.utf16(data), search::fold_utf16(data)) << round;
    }
    // A text longer than the room kept, one after it, and texts enough to
    // fill more than one of the blocks that keep them: each holds what it
    // held once the others are made.
    Bytes long_text;
    // 300 << 10 is 307200 units of A, 614400 bytes, more than the room the buffer keeps.
    for (int i = 0; i < (300 << 10); ++i) long_text.insert(long_text.end(), {'A', 0});
    const search::FoldedText long_made = buffer.utf16(long_text);
    const search::FoldedText short_made = buffer.utf16(Bytes{'B', 0});
    const auto letters = [](int n) {
        Bytes data;
        for (int i = 0; i < (32 << 10); ++i) data.insert(data.end(), {static_cast<uint8_t>('A' + n % 26), 0});
        return data;
    };
    std::vector<search::FoldedText> made;
    for (int n = 0; n < 80; ++n) made.push_back(buffer.utf16(letters(n)));
    // Checked only after the 80 later texts are made, so an earlier result must not be overwritten
    // by the buffer's reuse.
    EXPECT_TRUE(long_made == std::string(300 << 10, 'a'));
    EXPECT_EQ(short_made, "b");
    for (int n = 0; n < 80; ++n) ASSERT_TRUE(made[n] == std::string(32 << 10, static_cast<char>('a' + n % 26))) << n;
}

// Any bytes, ill-formed UTF-8 among them, fold as their code points one by
// one.
TEST(SearchFolding, TextFoldsCodePointByCodePoint) {
    std::mt19937 random(13);
    search::FoldBuffer buffer;
    const std::string pieces[] = {"A", "z", "Ä", "ß", "İ", "Σ", "日", "😀", "\xC3", "\xE6\x97", "\xFF", "\x80", "Z"};
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        for (int i = static_cast<int>(random() % 30); i > 0; --i) text += pieces[random() % std::size(pieces)];
        std::string expected;
        // The reference folds each code point that decode_utf8 yields as it advances pos, so
        // ill-formed pieces such as a lone lead byte are folded as whatever single code point they
        // decode to.
        for (std::size_t pos = 0; pos < text.size();) search::append_folded(expected, utf::decode_utf8(text, pos));
        ASSERT_EQ(search::fold_text(text), expected) << round;
        const search::FoldedText made = buffer.utf8(text);
        ASSERT_EQ(made, expected) << round;
        // The result must be exactly as long as the fold, with no spare room counted in its size.
        ASSERT_EQ(made.size(), expected.size()) << "made at its own length";
    }
}

// The fold writes into a buffer made for this many bytes a unit.
TEST(SearchFolding, NoCodePointFoldsToMoreBytesThanItsUnitsAllow) {
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        // Surrogates are not code points of their own and are skipped.
        if (utf::is_surrogate(c)) continue;
        std::string folded;
        search::append_folded(folded, c);
        // A code point below 0x10000 takes one UTF-16 unit and any other takes two, so U+1F600 may
        // fold to at most twice kFoldedBytesPerUnit bytes.
        ASSERT_LE(folded.size(), search::kFoldedBytesPerUnit * (c < 0x10000 ? 1 : 2)) << static_cast<uint32_t>(c);
    }
}

TEST(SearchFolding, EveryWayOfLowerCasingAGreekWordFoldsAlike) {
    // Both the final and the medial sigma fold to the medial one, the last letter here.
    const std::string folded = "οδοσ";
    EXPECT_EQ(search::fold_text("ΟΔΟΣ"), folded);
    EXPECT_EQ(search::fold_text("οδος"), folded);
    EXPECT_EQ(search::fold_text(text::to_lower_utf8("ΟΔΟΣ")), folded) << "the query as the user interface lowers it";
    EXPECT_EQ(search::fold_text(text::to_lower_utf8("ΟΔΟΣ ΟΔΟΣ")), search::fold_text("ΟΔΟΣ ΟΔΟΣ"));
    // Nothing but the sigma is folded: ß is not ss, and İ expands.
    EXPECT_EQ(search::fold_text("STRASSE"), "strasse");
    EXPECT_EQ(search::fold_text("Straße"), "straße");
    EXPECT_EQ(search::fold_text("İ"), "i\u0307");
}

// Unlike the clipboard data, no terminating unit 0 is added, so the text ends with the bytes.
Bytes utf16(std::u16string_view text) {
    Bytes out;
    for (char16_t u : text) {
        out.push_back(static_cast<uint8_t>(u));
        out.push_back(static_cast<uint8_t>(u >> 8));
    }
    return out;
}

// The query as the user interface hands it over.
std::string query(std::string_view typed) { return text::to_lower_utf8(typed); }

TEST(SearchMatch, StreamedAndFoldedTextsAgree) {
    struct Case { const char* name; std::string query; std::u16string text; bool found; };
    const Case cases[] = {
        {"case ignored", query("AB"), u"xxaBx", true},
        {"at the very end", query("ab"), u"xxab", true},
        {"only a prefix", query("abc"), u"xxab", false},
        {"overlapping restart", query("aab"), u"aaab", true},
        {"restart in the middle of the needle", query("abab"), u"abaabab", true},
        {"umlaut", query("äb"), u"ÄBC", true},
        {"ß is not folded to ss", query("straße"), u"STRASSE", false},
        {"ss is not ß", query("strasse"), u"Straße", false},
        {"Greek query from capitals", query("ΟΔΟΣ"), u"ΟΔΟΣ", true},
        {"Greek query with the small sigma", "οδοσ", u"ΟΔΟΣ", true},
        {"Greek final sigma in the text", query("ΟΔΟΣ"), u"οδος", true},
        {"Greek sigma inside a word", query("ΟΔΟΣ"), u"ΟΔΟΣΟ", true},
        {"a capital that lowers to two code points", "i", u"İ", true},
        {"the whole expansion", "i\u0307x", u"İX", true},
        {"astral character", "😀a", u"x😀A", true},
        {"a needle that begins inside an expansion", "\u0307", u"İ", true},
        {"a letter reached by a sign's fold", "k", u"\u212A", true},
        {"after a NUL", "b", std::u16string(u"a\0b", 3), false},
        {"unpaired surrogate reads as U+FFFD", "\uFFFDa", u"\xD800" u"A", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const search::Needle needle(c.query);
        const Bytes data = utf16(c.text);
        EXPECT_EQ(search::utf16_contains(needle, data), c.found);
        EXPECT_EQ(needle.found_in(search::fold_utf16(data)), c.found);
        // Matching is fed in two pieces at every cut; each step runs only while the one before
        // returned true, and finish passes on any pending code point, handing back the negation of
        // feed's result.
        for (size_t cut = 0; cut <= data.size(); ++cut) {
            search::StreamMatch match(needle);
            search::Utf16Decoder decoder;
            if (match.feed_utf16(decoder, std::span(data).first(cut)) &&
                match.feed_utf16(decoder, std::span(data).subspan(cut)))
                decoder.finish([&match](char32_t ch) { return !match.feed(ch); });
            EXPECT_EQ(match.matched(), c.found) << "in two pieces cut at " << cut;
        }
    }
}

TEST(SearchMatch, OddLastByteIsNotPartOfTheText) {
    const search::Needle needle("ab");
    Bytes data = utf16(u"xa");
    // A lone trailing byte is not a UTF-16 unit, so xa plus b does not contain ab.
    data.push_back('b');
    EXPECT_FALSE(search::utf16_contains(needle, data));
    data.push_back(0);
    // With the 0 the b becomes a whole unit, U+0062, and the text reads xab.
    EXPECT_TRUE(search::utf16_contains(needle, data));
}

TEST(SearchMatch, StreamMatchFindsWhatAPlainSearchFinds) {
    std::mt19937 random(7);
    const char16_t letters[] = u"aAbB";
    for (int round = 0; round < 500; ++round) {
        std::u16string text, pattern;
        for (int i = random() % 30; i > 0; --i) text += letters[random() % 4];
        // Only indices 0 and 2 are picked, a and b, so the pattern is already lower case like a
        // query.
        for (int i = 1 + random() % 5; i > 0; --i) pattern += letters[random() % 2 * 2];  // small letters
        std::u16string lowered = text;
        // The reference lowers A and B by hand and searches with a plain find.
        for (auto& c : lowered) c = c == u'A' ? u'a' : c == u'B' ? u'b' : c;
        const std::string query(pattern.begin(), pattern.end());
        ASSERT_EQ(search::utf16_contains(search::Needle(query), utf16(text)),
                  lowered.find(pattern) != std::u16string::npos)
            << query << " in " << std::string(text.begin(), text.end());
    }
}

}  // namespace

namespace {

// The byte search against std::string_view::find, around the sixteen-byte
// steps it takes and at both ends of the text.
TEST(ContainsBytes, AgreesWithFindEverywhere) {
    std::mt19937 rng(5);
    for (int round = 0; round < 3000; ++round) {
        // Texts of 0 to 69 bytes over three letters, so matches and near misses are both common.
        std::string text(rng() % 70, 'a');
        for (auto& c : text) c = static_cast<char>('a' + rng() % 3);
        std::string needle(1 + rng() % 6, 'a');
        for (auto& c : needle) c = static_cast<char>('a' + rng() % 3);
        // Every fifth round puts the needle at the very end, where a stepped search may stop one
        // step short.
        if (round % 5 == 0 && text.size() >= needle.size()) {
            text.replace(text.size() - needle.size(), needle.size(), needle);  // at the very end
        }
        ASSERT_EQ(search::contains_bytes(text, needle), text.find(needle) != std::string::npos)
            << "text " << text << ", needle " << needle;
    }
    // An empty needle counts as found, even in an empty text.
    EXPECT_TRUE(search::contains_bytes("", ""));
    EXPECT_FALSE(search::contains_bytes("ab", "abc"));
    // The 40 x bytes put the six-byte needle at byte 40, inside the third sixteen-byte step and
    // running to the text's last byte.
    EXPECT_TRUE(search::contains_bytes(std::string(40, 'x') + "日本", "日本"));
}

}  // namespace
