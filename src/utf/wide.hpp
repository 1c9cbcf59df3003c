#pragma once

#include <string>
#include <string_view>

namespace utf {

// UTF-8 to UTF-16. Ill-formed UTF-8 becomes U+FFFD, one per maximal invalid
// subsequence, so no input is dropped silently or read past its end.
std::wstring widen(std::string_view utf8);

// UTF-16 to UTF-8. A lone surrogate becomes U+FFFD.
std::string narrow(std::wstring_view utf16);

// How many of the text's first units fit in `max_units` without ending
// between the two halves of a surrogate pair (a buffer cut there would show
// a broken character).
size_t utf16_fit(std::wstring_view utf16, size_t max_units);
size_t utf16_fit(std::u16string_view utf16, size_t max_units);

}  // namespace utf
