/*
 * Tests parse_hdrop against hand-built CF_HDROP blocks. Each block has a 20-byte header whose
 * first four bytes give the offset of the name list and whose bytes 16..19 give the wide flag,
 * followed by NUL-separated names ending in an empty one. The helpers build the header and either
 * wide or narrow lists. The cases cover short, out-of-range and malformed input, with invalid
 * characters coming back as U+FFFD encoded in UTF-8.
 */
#include "clipboard/hdrop.hpp"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Both 32-bit fields are written little-endian; bytes 4..15 stay zero.
Bytes header(uint32_t first, uint32_t wide) {
    Bytes b(20, 0);
    for (int i = 0; i < 4; ++i) {
        b[i] = static_cast<uint8_t>(first >> (8 * i));
        b[16 + i] = static_cast<uint8_t>(wide >> (8 * i));
    }
    return b;
}

// Each name gets its NUL; the list its closing NUL. `complete` false leaves
// both off after the last name.
Bytes wide_list(std::initializer_list<std::u16string_view> names, bool complete = true) {
    // An offset of 20 puts the names right after the header, and a flag of 1 marks them as UTF-16.
    Bytes b = header(20, 1);
    size_t left = names.size();
    for (auto name : names) {
        for (char16_t u : name) {
            b.push_back(static_cast<uint8_t>(u));
            b.push_back(static_cast<uint8_t>(u >> 8));
        }
        // With complete false, the last name gets neither its NUL nor the closing NUL. For
        // {"a","b"} the tail is a, NUL, b, with nothing after.
        if (--left > 0 || complete) b.insert(b.end(), {0, 0});
    }
    if (complete) b.insert(b.end(), {0, 0});
    return b;
}

Bytes narrow_list(std::string_view names) {
    Bytes b = header(20, 0);
    b.insert(b.end(), names.begin(), names.end());
    return b;
}

using Paths = std::vector<std::string>;

TEST(ParseHdrop, Cases) {
    // Dropping one byte leaves 19 bytes, one short of the header, which must yield no paths.
    Bytes short_one = header(20, 1);
    short_one.pop_back();
    Bytes into_header = header(4, 0);  // names read from byte 4 on: "\0..." gives nothing

    Bytes odd_tail = wide_list({u"a.txt"}, false);
    // The extra byte is half a UTF-16 unit after an unterminated name. The expected result shows
    // it is dropped and "a.txt" is still returned.
    odd_tail.push_back('x');

    struct Case {
        const char* name;
        Bytes data;
        Paths paths;
    };
    // The "starts with NUL" and "names stop at an empty one" cases show that the first empty name
    // ends the list, so nothing after it is read.
    const Case cases[] = {
        {"empty data", {}, {}},
        {"19 bytes", short_one, {}},
        {"pFiles equals the length", header(20, 1), {}},
        {"pFiles beyond the end", header(0xFFFFFFFF, 1), {}},
        {"two wide paths and the end", wide_list({u"C:\\a.txt", u"D:\\フォルダ\\b.txt"}),
         {"C:\\a.txt", "D:\\フォルダ\\b.txt"}},
        {"wide last name without terminator", wide_list({u"C:\\a.txt", u"C:\\b"}, false),
         {"C:\\a.txt", "C:\\b"}},
        {"wide odd final byte ignored", odd_tail, {"a.txt"}},
        {"wide lone surrogate", wide_list({u"a\xD800" "b"}), {"a\xEF\xBF\xBD" "b"}},
        {"narrow list", narrow_list(std::string_view("C:\\a\0C:\\b\0\0", 11)), {"C:\\a", "C:\\b"}},
        {"narrow invalid byte", narrow_list(std::string_view("C:\\\xE9t\xE9\0\0", 8)),
         {"C:\\\xEF\xBF\xBDt\xEF\xBF\xBD"}},
        {"starts with NUL", narrow_list(std::string_view("\0C:\\a\0\0", 7)), {}},
        {"names stop at an empty one", narrow_list(std::string_view("a\0\0b\0", 5)), {"a"}},
        {"pFiles inside the header", into_header, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(clipboard::parse_hdrop(c.data), c.paths);
    }
}

TEST(ParseHdrop, PFilesInsideTheHeaderReadsNamesFromThere) {
    // An offset of 4 points into the header itself, so the parser reads header bytes as the narrow
    // list: "ab", then the zero bytes that follow end it.
    Bytes b = header(4, 0);
    // Bytes 4..15 (pt and fNC) hold "ab\0" and then zeros.
    b[4] = 'a';
    b[5] = 'b';
    EXPECT_EQ(clipboard::parse_hdrop(b), Paths{"ab"});
}

TEST(ParseHdrop, EveryTruncationStaysInBounds) {
    const Bytes full = wide_list({u"C:\\long\\path\\name.txt", u"E:\\x"});
    // n runs from 0 to the full size inclusive, so every prefix is parsed, including the empty one
    // and the complete block.
    for (size_t n = 0; n <= full.size(); ++n) {
        // A copy of exactly n bytes lets the sanitizers see any read past it.
        const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        const auto paths = clipboard::parse_hdrop(cut);
        EXPECT_LE(paths.size(), 2u);
    }
}

}  // namespace
