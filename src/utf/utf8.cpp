/*
 * Decodes and validates UTF-8 from one table of lead bytes. lead_byte gives each lead's sequence
 * length and the allowed range for the byte after it; decoding, validation and sequence length all
 * build on that table.
 */
#include "utf/utf8.hpp"

#include <cstdint>
#include <cstring>

namespace utf {
namespace {

// The allowed range of the second byte after a lead byte; the narrowed
// ranges shut out overlong forms, surrogates and values above U+10FFFF.
struct LeadByte {
    std::size_t length;  // 0: cannot start a sequence
    uint8_t low = 0x80, high = 0xBF;
};

LeadByte lead_byte(uint8_t lead) {
    // C0 and C1 are left out: they could only start overlong two-byte forms.
    if (lead >= 0xC2 && lead <= 0xDF) return {2};
    // E0 requires a second byte of A0–BF, which shuts out overlong forms; ED allows only 80–9F,
    // which shuts out the surrogates.
    if (lead >= 0xE0 && lead <= 0xEF) return {3, uint8_t(lead == 0xE0 ? 0xA0 : 0x80), uint8_t(lead == 0xED ? 0x9F : 0xBF)};
    if (lead >= 0xF0 && lead <= 0xF4) return {4, uint8_t(lead == 0xF0 ? 0x90 : 0x80), uint8_t(lead == 0xF4 ? 0x8F : 0xBF)};
    return {0};
}

}  // namespace

// Precondition: `pos` < size. The lead byte is always consumed. On a bad continuation byte `pos`
// stops at that byte, so the next call starts there. For example, E2 41 yields U+FFFD and leaves
// `pos` on the 41.
char32_t decode_utf8(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<uint8_t>(text[pos++]);
    if (lead < 0x80) return lead;
    const LeadByte form = lead_byte(lead);
    if (form.length == 0) return kReplacementCharacter;
    char32_t value = lead & (0x7Fu >> form.length);
    uint8_t low = form.low, high = form.high;
    for (std::size_t k = 1; k < form.length; ++k) {
        if (pos == text.size()) return kReplacementCharacter;
        const auto next = static_cast<uint8_t>(text[pos]);
        if (next < low || next > high) return kReplacementCharacter;
        ++pos;
        value = (value << 6) | (next & 0x3Fu);
        // Only the byte right after the lead gets the narrowed range.
        low = 0x80;
        high = 0xBF;
    }
    return value;
}

std::optional<std::size_t> first_invalid_utf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        // Most text is ASCII: step over eight such bytes at a time.
        if (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, s + i, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        const LeadByte form = lead_byte(s[i]);
        if (form.length == 0) return i;
        if (i + 1 >= n || s[i + 1] < form.low || s[i + 1] > form.high) return i;
        for (std::size_t k = 2; k < form.length; ++k) {
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80) return i;
        }
        i += form.length;
    }
    return std::nullopt;
}

// A byte that cannot start a sequence counts as length 1, so callers step over it one byte at a
// time.
std::size_t utf8_sequence_length(unsigned char lead) {
    const std::size_t length = lead_byte(lead).length;
    return length == 0 ? 1 : length;
}

}  // namespace utf
