#pragma once

// UTF-8 helpers shared by the reader and the writer. Not a public header.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace toml::utf8 {

// The offset of the first byte that does not belong to a well-formed UTF-8
// sequence (overlong forms, surrogates and values above U+10FFFF included).
std::optional<std::size_t> first_invalid(std::string_view text);

// The length of the sequence that begins with this byte (1 for a stray byte).
std::size_t sequence_length(unsigned char lead);

void append(std::string& out, char32_t code_point);

}  // namespace toml::utf8
