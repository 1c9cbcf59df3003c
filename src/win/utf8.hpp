#pragma once

// The one UTF-8 coder of the program. Plain code, so pure libraries use it too.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace win {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the code point that starts at `pos` and moves `pos` past it. An
// ill-formed sequence decodes as U+FFFD, one per maximal invalid subpart, so
// every byte is consumed exactly once and nothing is read past the end.
char32_t decode_utf8(std::string_view text, std::size_t& pos);

// Appends the UTF-8 form of a Unicode scalar value.
void append_utf8(std::string& out, char32_t c);

// The offset of the first byte that does not belong to a well-formed
// sequence (overlong forms, surrogates and values above U+10FFFF included).
std::optional<std::size_t> first_invalid_utf8(std::string_view text);

inline bool is_valid_utf8(std::string_view text) { return !first_invalid_utf8(text); }

// The length of the sequence that a lead byte announces (1 for a stray byte).
std::size_t utf8_sequence_length(unsigned char lead);

}  // namespace win
