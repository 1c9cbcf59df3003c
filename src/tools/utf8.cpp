/*
 * Decodes one UTF-8 code point at a position and advances the position past it, and appends a code
 * point as UTF-8. Any ill-formed sequence decodes to the replacement character.
 */
#include "tools/utf8.hpp"

#include <cstdint>

namespace text {

char32_t decode_utf8(std::string_view text, std::size_t& pos) {
    // The caller must keep pos below text.size(). Every call advances pos by at least one byte, so
    // a decoding loop cannot stall.
    const auto lead = static_cast<uint8_t>(text[pos++]);
    if (lead < 0x80) return lead;

    // The lead byte fixes the length and the allowed range of the second
    // byte; the narrowed ranges shut out overlong forms, surrogates and
    // values above U+10FFFF.
    int continuation;
    char32_t value;
    uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuation = 1;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuation = 2;
        value = lead & 0x0Fu;
        // After E0 the next byte must be A0..BF, which shuts out overlong three-byte forms; after
        // ED it must be 80..9F, which shuts out the surrogates D800..DFFF.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuation = 3;
        value = lead & 0x07u;
        // After F0 the next byte must be 90..BF, which shuts out overlong four-byte forms; after
        // F4 it must be 80..8F, which shuts out values past U+10FFFF.
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return kReplacementCharacter;
    }
    for (; continuation > 0; --continuation) {
        if (pos == text.size()) return kReplacementCharacter;
        const auto next = static_cast<uint8_t>(text[pos]);
        // A bad continuation byte is not consumed, so it is read again as the lead of the next
        // code point; for example, E3 41 decodes to U+FFFD and then 'A'.
        if (next < low || next > high) return kReplacementCharacter;
        ++pos;
        value = (value << 6) | (next & 0x3Fu);
        // Only the first continuation byte has a narrowed range; later ones take the full 80..BF.
        low = 0x80;
        high = 0xBF;
    }
    return value;
}

// The code point's size picks the branch; for example, U+00E9 becomes 0xC3 0xA9.
void append_utf8(std::string& out, char32_t c) {
    const auto put = [&out](uint32_t byte) { out.push_back(static_cast<char>(byte)); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | (c >> 6));
        put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | (c >> 18));
        put(0x80 | ((c >> 12) & 0x3F));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
}

}  // namespace text
