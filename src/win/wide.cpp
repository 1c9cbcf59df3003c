/*
 * Converts between UTF-8 and UTF-16 through decode_utf8 and append_utf8, writing code points above
 * U+FFFF as surrogate pairs and turning ill-formed input into U+FFFD instead of failing.
 */
#include "win/wide.hpp"

#include <cstdint>

#include "win/utf8.hpp"

namespace win {

std::wstring widen(std::string_view utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const char32_t cp = decode_utf8(utf8, i);
        if (cp >= 0x10000) {
            // For U+1F600, the 0xF600 above 0x10000 splits into 0x3D and 0x200, giving the pair
            // 0xD83D 0xDE00.
            out.push_back(static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<wchar_t>(cp));
        }
    }
    return out;
}

std::string narrow(std::wstring_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        const char32_t u = static_cast<uint16_t>(utf16[i]);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size()) {
            const char32_t v = static_cast<uint16_t>(utf16[i + 1]);
            if (v >= 0xDC00 && v <= 0xDFFF) {
                append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
                ++i;
                continue;
            }
        }
        // A surrogate that reaches here has no partner, so it becomes U+FFFD, since UTF-8 cannot
        // carry it.
        append_utf8(out, (u >= 0xD800 && u <= 0xDFFF) ? kReplacementCharacter : u);
    }
    return out;
}

}  // namespace win
