/*
 * Converts between UTF-8 text and NUL-terminated little-endian UTF-16 clipboard bytes, and derives
 * a title from a text's first line. Encoding and title cutting both go through decode_utf8, one
 * code point at a time.
 */
#include "tools/unicode_text.hpp"

#include "tools/utf8.hpp"

namespace text {
namespace {

constexpr std::size_t kTitleCharacters = 60;

// Writes the low byte first, then the high byte; the unit must be below 0x10000.
void append_unit(std::vector<uint8_t>& out, char32_t unit) {
    out.push_back(static_cast<uint8_t>(unit & 0xFF));
    out.push_back(static_cast<uint8_t>(unit >> 8));
}

}  // namespace

std::string unicodetext_to_string(std::span<const uint8_t> data) { return utf::utf16le_to_utf8(data); }

std::vector<uint8_t> string_to_unicodetext(std::string_view text) {
    std::vector<uint8_t> out;
    out.reserve(2 * text.size() + 2);
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = decode_utf8(text, pos);
        // Code points above the BMP become a surrogate pair. For example, U+1F600 minus 0x10000 is
        // 0xF600, which gives 0xD83D and 0xDE00.
        if (c >= 0x10000) {
            append_unit(out, 0xD800 + ((c - 0x10000) >> 10));
            append_unit(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            append_unit(out, c);
        }
    }
    append_unit(out, 0);
    return out;
}

std::optional<std::string> first_line_title(std::string_view text) {
    std::string_view line = text.substr(0, text.find('\n'));
    // The "\r" is dropped only when the line was cut at a "\n"; a text with no "\n" that ends in
    // "\r" keeps it.
    if (line.size() < text.size() && line.ends_with('\r')) line.remove_suffix(1);
    std::string title;
    std::size_t pos = 0;
    // The count is of code points, not bytes, so a title never splits a UTF-8 sequence.
    for (std::size_t count = 0; pos < line.size() && count < kTitleCharacters; ++count) {
        append_utf8(title, decode_utf8(line, pos));
    }
    if (title.empty()) return std::nullopt;
    return title;
}

}  // namespace text
