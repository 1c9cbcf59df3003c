#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the code point that starts at `pos` and moves `pos` past it. An
// ill-formed sequence decodes as U+FFFD, one per maximal invalid subpart, so
// every byte is consumed exactly once and nothing is read past the end.
char32_t decode_utf8(std::string_view text, std::size_t& pos);

// Appends the UTF-8 form of a Unicode scalar value.
void append_utf8(std::string& out, char32_t c);

}  // namespace text
