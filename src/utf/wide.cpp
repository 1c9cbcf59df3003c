/*
 * Converts text between UTF-8 and UTF-16 held in wide strings, using the shared UTF-8 coder. It
 * also finds a cut point that never splits a surrogate pair. widen decodes one code point at a
 * time and splits anything above U+FFFF into two units. narrow reads each unit as 16 bits and lets
 * decode_utf16 pair the surrogates.
 */
#include "utf/wide.hpp"

#include <cstdint>

#include "utf/surrogates.hpp"
#include "utf/utf8.hpp"

namespace utf {

std::wstring widen(std::string_view utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const char32_t cp = decode_utf8(utf8, i);
        // For example, U+1F600 minus 0x10000 is 0xF600, so the high half is 0xD800 + 0x3D = 0xD83D
        // and the low half is 0xDC00 + 0x200 = 0xDE00.
        if (cp >= 0x10000) {
            out.push_back(static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<wchar_t>(cp));
        }
    }
    return out;
}

std::string narrow(std::wstring_view utf16) {
    return decode_utf16(utf16.size(), [utf16](size_t i) -> char32_t { return static_cast<uint16_t>(utf16[i]); }, false);
}

namespace {

template <typename Unit>
size_t fit_units(std::basic_string_view<Unit> utf16, size_t max_units) {
    if (max_units >= utf16.size()) return utf16.size();
    const auto unit = [&](size_t i) { return static_cast<char32_t>(static_cast<uint16_t>(utf16[i])); };
    // unit(max_units) is in range because max_units < size here, and max_units > 0 guards
    // unit(max_units - 1).
    const bool low_half_cut_off = max_units > 0 && is_low_surrogate(unit(max_units)) && is_high_surrogate(unit(max_units - 1));
    return low_half_cut_off ? max_units - 1 : max_units;
}

}  // namespace

size_t utf16_fit(std::wstring_view utf16, size_t max_units) { return fit_units(utf16, max_units); }
size_t utf16_fit(std::u16string_view utf16, size_t max_units) { return fit_units(utf16, max_units); }

}  // namespace utf
