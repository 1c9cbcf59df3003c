#pragma once

// UTF-8 helpers shared by the reader and the writer. Not a public header.

#include "utf/utf8.hpp"

namespace toml::utf8 {

inline std::optional<std::size_t> first_invalid(std::string_view text) { return utf::first_invalid_utf8(text); }
inline std::size_t sequence_length(unsigned char lead) { return utf::utf8_sequence_length(lead); }
inline void append(std::string& out, char32_t code_point) { utf::append_utf8(out, code_point); }

}  // namespace toml::utf8
