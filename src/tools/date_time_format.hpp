#pragma once

// The Windows side of the date and time expansion: the user's locale and the
// system clock.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/date_time_expansion.hpp"

namespace text {

// The current local date (time false) or time (time true) written by a
// Windows date or time picture in the user's default locale; an empty picture
// means the locale's own format. A picture that Windows refuses, or whose
// result needs more than 127 UTF-16 units, comes back unchanged.
std::string format_date_time(std::string_view picture, bool time);

template <typename Format>
std::vector<Format> expand_date_time(std::vector<Format> formats, const TextToolsConfig& settings) {
    return expand_date_time(std::move(formats), settings, format_date_time);
}

}  // namespace text
