/*
 * A separate UTF-8 well-formedness check used as the oracle for the tools' output. It walks lead
 * bytes and demands exact continuation ranges.
 */
#pragma once

#include <cstdint>
#include <string_view>

namespace test {

// Well-formed UTF-8 as the Unicode standard's table of byte sequences
// defines it; written apart from the decoder under test.
inline bool is_valid_utf8(std::string_view s) {
    std::size_t i = 0;
    const auto at = [&s](std::size_t k) { return static_cast<uint8_t>(s[k]); };
    // The bound check comes first, so a sequence cut off at the end of the string fails instead of
    // reading past it.
    const auto in = [&](std::size_t k, uint8_t lo, uint8_t hi) { return k < s.size() && at(k) >= lo && at(k) <= hi; };
    while (i < s.size()) {
        const uint8_t b = at(i);
        if (b <= 0x7F) {
            i += 1;
        } else if (b >= 0xC2 && b <= 0xDF && in(i + 1, 0x80, 0xBF)) {
            i += 2;
        } else if (b == 0xE0 && in(i + 1, 0xA0, 0xBF) && in(i + 2, 0x80, 0xBF)) {
            i += 3;
        } else if (((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) && in(i + 1, 0x80, 0xBF) &&
                   in(i + 2, 0x80, 0xBF)) {
            i += 3;
        } else if (b == 0xED && in(i + 1, 0x80, 0x9F) && in(i + 2, 0x80, 0xBF)) {
            i += 3;
        } else if (b == 0xF0 && in(i + 1, 0x90, 0xBF) && in(i + 2, 0x80, 0xBF) && in(i + 3, 0x80, 0xBF)) {
            i += 4;
        } else if (b >= 0xF1 && b <= 0xF3 && in(i + 1, 0x80, 0xBF) && in(i + 2, 0x80, 0xBF) && in(i + 3, 0x80, 0xBF)) {
            i += 4;
        } else if (b == 0xF4 && in(i + 1, 0x80, 0x8F) && in(i + 2, 0x80, 0xBF) && in(i + 3, 0x80, 0xBF)) {
            i += 4;
        } else {
            // This branch catches a stray continuation byte (80–BF), C0, C1, F5–FF, or any lead
            // byte whose continuations are out of range or missing.
            return false;
        }
    }
    return true;
}

}  // namespace test
