/*
 * Checks the static tables behind clipboard format naming: which numbers are never read, which
 * standard byte formats map to and from their CF_ names, which numbers count as handle formats,
 * and how unnamed numbers are spelled in hex. The write-side table also asserts that any number it
 * yields is not a handle format, which ties the name-to-number side to the handle check.
 */
#include "clipboard/format_tables.hpp"

#include <gtest/gtest.h>

namespace {

using clipboard::hex_format_name;
using clipboard::standard_format_id;
using clipboard::standard_format_name;

TEST(FormatTables, ReadSideNamesStandardByteFormatsAndSkipsHandles) {
    struct Case {
        uint32_t number;
        bool never_read;
        std::optional<std::string_view> name;
    };
    // Rows run from 1 to 18 and add some private-range numbers. 18 has no standard name yet is not
    // never-read. 0x81 is read but gets no standard name, because its text form comes from
    // hex_format_name instead.
    const Case cases[] = {
        {1, false, "CF_TEXT"},      {2, true, std::nullopt},        {3, true, std::nullopt},
        {4, false, "CF_SYLK"},      {5, false, "CF_DIF"},           {6, false, "CF_TIFF"},
        {7, false, "CF_OEMTEXT"},   {8, false, "CF_DIB"},           {9, true, std::nullopt},
        {10, false, "CF_PENDATA"},  {11, false, "CF_RIFF"},         {12, false, "CF_WAVE"},
        {13, false, "CF_UNICODETEXT"}, {14, true, std::nullopt},    {15, false, "CF_HDROP"},
        {16, false, "CF_LOCALE"},   {17, false, "CF_DIBV5"},        {18, false, std::nullopt},
        {0x81, false, std::nullopt}, {0x82, true, std::nullopt},    {0x83, true, std::nullopt},
        {0x8E, true, std::nullopt}, {0xC001, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(clipboard::is_never_read(c.number), c.never_read);
        EXPECT_EQ(standard_format_name(c.number), c.name);
    }
}

// hex_format_name pads to at least four uppercase hex digits but never cuts longer numbers, as
// 0x12345 shows. is_hex_format_name accepts only the lowercase "0x" prefix, even with no digits
// after it.
TEST(FormatTables, HexNames) {
    EXPECT_EQ(hex_format_name(0x81), "0x0081");
    EXPECT_EQ(hex_format_name(0), "0x0000");
    EXPECT_EQ(hex_format_name(0xC1AB), "0xC1AB");
    EXPECT_EQ(hex_format_name(0x12345), "0x12345");
    EXPECT_TRUE(clipboard::is_hex_format_name("0x00C1"));
    EXPECT_TRUE(clipboard::is_hex_format_name("0x"));
    EXPECT_FALSE(clipboard::is_hex_format_name("0X00C1"));
    EXPECT_FALSE(clipboard::is_hex_format_name("0"));
    EXPECT_FALSE(clipboard::is_hex_format_name(""));
}

TEST(FormatTables, WriteSideMapsOnlyByteFormatsByNumber) {
    struct Case {
        std::string_view name;
        std::optional<uint32_t> number;
    };
    // Lookups are exact: a lowercase name or a trailing space makes the name unknown, and so does
    // the empty name.
    const Case cases[] = {
        {"CF_TEXT", 1},        {"CF_SYLK", 4},         {"CF_DIF", 5},        {"CF_TIFF", 6},
        {"CF_OEMTEXT", 7},     {"CF_DIB", 8},          {"CF_PENDATA", 10},   {"CF_RIFF", 11},
        {"CF_WAVE", 12},       {"CF_UNICODETEXT", 13}, {"CF_HDROP", 15},     {"CF_LOCALE", 16},
        {"CF_DIBV5", 17},
        // Handle formats are never read, so a stored format under one of
        // these names came from a program's registered format of that name.
        {"CF_BITMAP", std::nullopt}, {"CF_METAFILEPICT", std::nullopt}, {"CF_PALETTE", std::nullopt},
        {"CF_ENHMETAFILE", std::nullopt},
        {"cf_unicodetext", std::nullopt}, {"CF_UNICODETEXT ", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(standard_format_id(c.name), c.number);
        // Any name the write side turns into a number must land on a byte format, never on one
        // whose data is a GDI handle.
        if (c.number) {
            EXPECT_FALSE(clipboard::is_handle_format(*c.number));
        }
    }
}

TEST(FormatTables, HandleFormats) {
    // The two lists pin the boundaries. 0x80 and the range 0x300..0x3FF are handle formats, while
    // 0x81, 0x200..0x2FF and 0x400 are not.
    for (uint32_t f : {2u, 3u, 9u, 14u, 0x80u, 0x82u, 0x83u, 0x8Eu, 0x300u, 0x3FFu}) {
        EXPECT_TRUE(clipboard::is_handle_format(f)) << f;
    }
    for (uint32_t f : {1u, 8u, 13u, 15u, 17u, 0x81u, 0x200u, 0x2FFu, 0x400u, 0xC000u}) {
        EXPECT_FALSE(clipboard::is_handle_format(f)) << f;
    }
}

}  // namespace
