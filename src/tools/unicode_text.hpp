#pragma once

// The one conversion between CF_UNICODETEXT clipboard data (UTF-16
// little-endian, NUL-terminated) and the UTF-8 text used everywhere else.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// Reads 16-bit little-endian units up to the first unit 0 or the end of the
// data (a last odd byte is ignored); unpaired surrogates become U+FFFD.
std::string unicodetext_to_string(std::span<const uint8_t> data);

// The text's UTF-16 units in little-endian order and one unit 0. Ill-formed
// UTF-8 becomes U+FFFD.
std::vector<uint8_t> string_to_unicodetext(std::string_view text);

// The automatic title of a text: its first line (without the "\r" of a
// "\r\n"), cut to 60 characters; none when that is empty. Leading blanks stay.
std::optional<std::string> first_line_title(std::string_view text);

}  // namespace text
