#include "utf/chars.hpp"

#include <cstdint>

namespace utf {
namespace {

// The character starting at `pos` and its byte length. Only shape is checked:
// the texts here have been validated as UTF-8 already, and a malformed
// sequence just decodes to something that is not white space.
std::pair<char32_t, size_t> char_at(std::string_view s, size_t pos) {
    const auto b0 = static_cast<uint8_t>(s[pos]);
    const size_t len = b0 < 0x80 ? 1 : b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 1;
    if (len == 1 || pos + len > s.size()) return {b0 < 0x80 ? b0 : 0xFFFD, 1};
    char32_t cp = b0 & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<uint8_t>(s[pos + k]) & 0x3F);
    return {cp, len};
}

}  // namespace

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

size_t count_chars(std::string_view s) {
    size_t n = 0;
    for (char c : s) n += starts_char(c) ? 1 : 0;
    return n;
}

std::string_view first_chars(std::string_view s, size_t n) {
    size_t pos = 0;
    for (size_t taken = 0; pos < s.size(); ++pos) {
        if (starts_char(s[pos]) && taken++ == n) break;
    }
    return s.substr(0, pos);
}

std::string_view trim_space(std::string_view s) {
    while (!s.empty()) {
        const auto [cp, len] = char_at(s, 0);
        if (!is_white_space(cp)) break;
        s.remove_prefix(len);
    }
    while (!s.empty()) {
        size_t start = s.size() - 1;
        while (start > 0 && !starts_char(s[start]) && s.size() - start < 4) --start;
        const auto [cp, len] = char_at(s, start);
        if (start + len != s.size() || !is_white_space(cp)) break;
        s.remove_suffix(len);
    }
    return s;
}

}  // namespace utf
