#include "store/entry_id.hpp"

#include "store/hex_digit.hpp"

namespace store {
namespace {

constexpr bool is_hyphen_position(size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

}  // namespace

std::string EntryId::text() const {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (uint8_t b : bytes) {
        if (is_hyphen_position(out.size())) out.push_back('-');
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0x0F]);
    }
    return out;
}

std::optional<EntryId> EntryId::parse(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    EntryId id;
    size_t nibble = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (is_hyphen_position(i)) {
            if (text[i] != '-') return std::nullopt;
            continue;
        }
        const int v = hex_digit_value(text[i]);
        if (v < 0) return std::nullopt;
        uint8_t& b = id.bytes[nibble / 2];
        b = static_cast<uint8_t>(nibble % 2 == 0 ? v << 4 : b | v);
        ++nibble;
    }
    return id;
}

}  // namespace store
