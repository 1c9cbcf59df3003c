#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace store {

// The hash as the index file holds it: exactly 16 lower-case hex digits.
std::string entry_hash_text(uint64_t hash);

// An optional "+" and one or more hexadecimal digits of either case whose
// value fits in 64 bits. The error is the reading error's message.
std::expected<uint64_t, std::string> parse_entry_hash(std::string_view text);

}  // namespace store
