#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Counting, cutting and trimming UTF-8 text by character; they never read
// past the end and treat a byte that cannot start a character as a character
// of its own.
namespace utf {

// Whether a byte starts a character (is not a UTF-8 continuation byte).
constexpr bool starts_char(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

size_t count_chars(std::string_view s);

// The first `n` characters of `s`.
std::string_view first_chars(std::string_view s, size_t n);

// Whether a character has the Unicode White_Space property (U+3000 included).
bool is_white_space(char32_t c);

// `s` without Unicode white space (U+3000 included) at either end.
std::string_view trim_space(std::string_view s);

}  // namespace utf
