#include "utf/wide.hpp"

#include <cstdint>

#include "utf/utf8.hpp"

namespace utf {

std::wstring widen(std::string_view utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const char32_t cp = decode_utf8(utf8, i);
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

size_t utf16_fit(std::wstring_view utf16, size_t max_units) {
    if (max_units >= utf16.size()) return utf16.size();
    const auto unit = static_cast<uint32_t>(utf16[max_units]);
    const bool low_half_cut_off = max_units > 0 && unit >= 0xDC00 && unit <= 0xDFFF &&
                                  static_cast<uint32_t>(utf16[max_units - 1]) >= 0xD800 &&
                                  static_cast<uint32_t>(utf16[max_units - 1]) <= 0xDBFF;
    return low_half_cut_off ? max_units - 1 : max_units;
}

}  // namespace utf
