#pragma once

// The halves of a UTF-16 surrogate pair. A unit is passed as char32_t so
// that wchar_t, char16_t and decoded units all fit without a sign.
namespace utf {

constexpr bool is_high_surrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool is_low_surrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
constexpr bool is_surrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

}  // namespace utf
