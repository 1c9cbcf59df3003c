#pragma once

// Unicode default case conversion: full mappings, where one code point may
// become up to three, taken from the Unicode character database. No
// language-specific rules (Turkish dotless i, Lithuanian dots) apply.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace text {

// What one code point maps to on its own: 1 to 3 code points.
struct CaseMapping {
    std::array<char32_t, 3> code_points{};
    std::size_t size = 0;

    std::span<const char32_t> view() const { return {code_points.data(), size}; }
};

// The full lower- or upper-case mapping of one code point without looking at
// its neighbours (so capital sigma always lower-cases to the ordinary small
// sigma). A code point without a mapping maps to itself.
CaseMapping lower_case_mapping(char32_t c);
CaseMapping upper_case_mapping(char32_t c);

// Whole texts: every code point by its full mapping, and in lower case a
// capital sigma that ends a word becomes the final sigma U+03C2. Ill-formed
// UTF-8 becomes U+FFFD.
std::string to_lower_utf8(std::string_view text);
std::string to_upper_utf8(std::string_view text);

}  // namespace text
