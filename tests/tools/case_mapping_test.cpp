/*
 * Tests the UTF-8 case conversions and the generated tables behind them. to_lower_utf8 and
 * to_upper_utf8 apply full mappings, in which one code point may become several. They replace
 * ill-formed bytes with U+FFFD and lower a capital sigma to its final form at the end of a word.
 * lower_case_mapping and upper_case_mapping give the context-free mapping of a single code point,
 * and the table test checks the order and shape that these lookups depend on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tools/case_mapping.hpp"
#include "tools/case_tables.hpp"

namespace {

struct MappingCase {
    const char* name;
    std::string in;
    std::string out;
};

TEST(CaseMapping, LowerCaseIsFullAndKeepsWhatHasNoCase) {
    const MappingCase cases[] = {
        {"ASCII", "Hello WORLD 123", "hello world 123"},
        {"dotted capital I becomes i and a combining dot", "İSTANBUL", "i̇stanbul"},
        {"plain I stays a dotted i", "I", "i"},
        {"capital sharp s", "ẞ", "ß"},
        {"title-case digraph", "ǅ", "ǆ"},
        {"Cyrillic", "ПРИВЕТ", "привет"},
        {"4-byte letters (Deseret)", "𐐀𐐁", "𐐨𐐩"},
        {"full-width Latin", "ＡＢＣ", "ａｂｃ"},
        {"Japanese and emoji unchanged", "日本語カナ😀", "日本語カナ😀"},
        {"empty", "", ""},
        {"ill-formed byte", "A\xFF" "B", "a\uFFFDb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text::to_lower_utf8(c.in), c.out);
    }
}

TEST(CaseMapping, CapitalSigmaEndingAWordBecomesFinal) {
    // Taken together, the cases show the rule: a sigma takes its final form when a letter comes
    // before it and no letter comes after it. Case-ignorable marks such as the apostrophe and the
    // combining accent are skipped when looking either way. A digit does not count as a letter,
    // and a line break ends the word.
    const MappingCase cases[] = {
        {"end of text", "ΟΔΟΣ", "οδος"},
        {"before a space", "ΟΔΟΣ ΣΑΣ", "οδος σας"},
        {"inside a word", "ΑΣΑ", "ασα"},
        {"two in a row", "ΑΣΣ", "ασς"},
        {"alone", "Σ", "σ"},
        {"after a digit", "1Σ", "1σ"},
        {"before punctuation", "ΑΣ.", "ας."},
        {"ignorable apostrophe before", "Α'Σ", "α'ς"},
        {"ignorable apostrophe then a letter after", "ΑΣ'Α", "ασ'α"},
        {"combining accent after", "ΑΣ\u0301", "ας\u0301"},
        {"combining accent then a letter", "ΑΣ\u0301Α", "ασ\u0301α"},
        {"after a line break", "ΑΣ\r\nΣ", "ας\r\nσ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text::to_lower_utf8(c.in), c.out);
    }
}

TEST(CaseMapping, UpperCaseExpandsToSeveralCodePoints) {
    // One code point can grow to two or three, as with sharp s, the ligatures and ypogegrammeni. A
    // sequence cut off after two of its three bytes becomes a single U+FFFD.
    const MappingCase cases[] = {
        {"sharp s", "straße", "STRASSE"},
        {"ligatures", "ﬁ ﬀ ﬃ ﬆ", "FI FF FFI ST"},
        {"n preceded by apostrophe", "ŉ", "ʼN"},
        {"iota with dialytika and tonos", "ΐ", "\u0399\u0308\u0301"},
        {"ypogegrammeni", "ᾳ", "ΑΙ"},
        {"Armenian ligature", "և", "ԵՒ"},
        {"both sigmas", "σς", "ΣΣ"},
        {"dotless i", "ı", "I"},
        {"ASCII i is not Turkish", "i", "I"},
        {"4-byte letters (Deseret)", "𐐨", "𐐀"},
        {"title-case digraph", "ǅ", "Ǆ"},
        {"Japanese and emoji unchanged", "ひらがな😀", "ひらがな😀"},
        {"truncated sequence", "a\xE3\x81", "A\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text::to_upper_utf8(c.in), c.out);
    }
}

TEST(CaseMapping, SingleCodePointMappingsIgnoreContext) {
    const auto as_vector = [](const text::CaseMapping& m) { return std::vector<char32_t>(m.view().begin(), m.view().end()); };
    // Without context, capital sigma maps to the plain small sigma, never the final one.
    EXPECT_EQ(as_vector(text::lower_case_mapping(U'Σ')), std::vector<char32_t>{U'σ'});
    EXPECT_EQ(as_vector(text::lower_case_mapping(U'İ')), (std::vector<char32_t>{U'i', 0x0307}));
    EXPECT_EQ(as_vector(text::upper_case_mapping(U'ﬃ')), (std::vector<char32_t>{U'F', U'F', U'I'}));
    EXPECT_EQ(as_vector(text::upper_case_mapping(U'あ')), std::vector<char32_t>{U'あ'});
    // A code point with no mapping, such as a caseless letter or U+10FFFF, comes back as itself.
    EXPECT_EQ(as_vector(text::lower_case_mapping(0x10FFFF)), std::vector<char32_t>{0x10FFFF});
}

// The lookups rely on binary search, so a badly generated table would lose
// mappings without failing loudly; every mapping must give scalar values.
TEST(CaseMapping, GeneratedTablesAreSortedAndWellFormed) {
    for (const auto table : {text::case_tables::kLower, text::case_tables::kUpper}) {
        ASSERT_GT(table.size(), 1000u);
        for (std::size_t i = 0; i < table.size(); ++i) {
            if (i > 0) {
                // Strictly increasing codes also rule out duplicate entries, which binary search
                // could not tell apart.
                EXPECT_LT(table[i - 1].code, table[i].code);
            }
            // mapped is zero-padded: the first slot must be set, and a zero second slot requires a
            // zero third slot.
            EXPECT_NE(table[i].mapped[0], 0u);
            for (const char32_t c : table[i].mapped) {
                // Each slot, padding included, must be at most 0x10FFFF and lie outside the
                // surrogate block.
                EXPECT_TRUE(c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF)) << std::hex << static_cast<uint32_t>(c);
            }
            if (table[i].mapped[1] == 0) {
                EXPECT_EQ(table[i].mapped[2], 0u);
            }
        }
    }
    for (const auto ranges : {text::case_tables::kCased, text::case_tables::kCaseIgnorable}) {
        ASSERT_FALSE(ranges.empty());
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            EXPECT_LE(ranges[i].first, ranges[i].last);
            if (i > 0) {
                // Ranges are inclusive and must not touch: last + 1 < next first means adjacent
                // ranges would have been merged.
                EXPECT_LT(ranges[i - 1].last + 1, ranges[i].first);
            }
        }
    }
}

}  // namespace
