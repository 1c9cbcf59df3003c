#include "store/hash_text.hpp"

#include <fmt/format.h>

#include "store/hex_digit.hpp"

namespace store {

std::string entry_hash_text(uint64_t hash) { return fmt::format("{:016x}", hash); }

std::expected<uint64_t, std::string> parse_entry_hash(std::string_view text) {
    if (text.empty()) return std::unexpected("cannot parse integer from empty string");
    if (text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::unexpected("invalid digit found in string");
    uint64_t value = 0;
    // Digit by digit, so that whichever fault comes first is the one reported.
    for (char c : text) {
        const int digit = hex_digit_value(c);
        if (digit < 0) return std::unexpected("invalid digit found in string");
        if (value > (UINT64_MAX >> 4)) return std::unexpected("number too large to fit in target type");
        value = (value << 4) | static_cast<uint64_t>(digit);
    }
    return value;
}

}  // namespace store
