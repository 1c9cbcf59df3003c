#pragma once

// The one UTF-8 coder of the program. Plain code, so pure libraries use it too.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "utf/surrogates.hpp"

namespace utf {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the code point that starts at `pos` and moves `pos` past it. An
// ill-formed sequence decodes as U+FFFD, one per maximal invalid subpart, so
// every byte is consumed exactly once and nothing is read past the end.
char32_t decode_utf8(std::string_view text, std::size_t& pos);

// Writes the UTF-8 form of a Unicode scalar value (1 to 4 bytes) at `out`
// and returns the end of what it wrote.
inline char* put_utf8(char* out, char32_t c) {
    const auto put = [&out](uint32_t byte) { *out++ = static_cast<char>(byte); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | (c >> 6));
        put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | (c >> 18));
        put(0x80 | ((c >> 12) & 0x3F));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
    return out;
}

// Appends the UTF-8 form of a Unicode scalar value.
inline void append_utf8(std::string& out, char32_t c) {
    char bytes[4];
    out.append(bytes, put_utf8(bytes, c));
}

// The offset of the first byte that does not belong to a well-formed
// sequence (overlong forms, surrogates and values above U+10FFFF included).
std::optional<std::size_t> first_invalid_utf8(std::string_view text);

inline bool is_valid_utf8(std::string_view text) { return !first_invalid_utf8(text); }

// The length of the sequence that a lead byte announces (1 for a stray byte).
std::size_t utf8_sequence_length(unsigned char lead);

// Decodes `count` UTF-16 units, read through `unit_at(i)`, stopping early at
// a unit 0 when `stop_at_nul`; an unpaired surrogate becomes U+FFFD.
template <typename UnitAt>
std::string decode_utf16(std::size_t count, UnitAt unit_at, bool stop_at_nul) {
    std::string out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const char32_t unit = unit_at(i);
        if (unit == 0 && stop_at_nul) break;
        if (is_high_surrogate(unit) && i + 1 < count && is_low_surrogate(unit_at(i + 1))) {
            append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (unit_at(i + 1) - 0xDC00));
            ++i;
        } else {
            append_utf8(out, is_surrogate(unit) ? kReplacementCharacter : unit);
        }
    }
    return out;
}

// Clipboard text (UTF-16 little-endian) up to its first unit 0, at most
// `max_units` units; a last odd byte is ignored.
inline std::string utf16le_to_utf8(std::span<const uint8_t> data,
                                   std::size_t max_units = std::numeric_limits<std::size_t>::max()) {
    return decode_utf16(
        std::min(data.size() / 2, max_units),
        [&data](std::size_t i) -> char32_t { return data[2 * i] | (data[2 * i + 1] << 8); }, true);
}

}  // namespace utf
