/*
 * Decodes the UTF-8 text one code point at a time, remaps the full-width forms and re-encodes each
 * one, so ill-formed bytes come out as U+FFFD.
 */
#include "tools/text_tools.hpp"
#include "tools/utf8.hpp"

namespace text {

std::string to_half_width(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t c = decode_utf8(text, pos);
        if (c >= 0xFF01 && c <= 0xFF5D) {
            // For example, U+FF21 minus 0xFEE0 gives U+0041 'A'.
            c -= 0xFEE0;  // full-width ！ to ｝ onto ! to }
        } else if (c == 0x3000) {
            c = 0x0020;
        } else if (c == 0xFFE5) {
            c = 0x00A5;
        }
        append_utf8(out, c);
    }
    return out;
}

}  // namespace text
