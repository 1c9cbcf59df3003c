#pragma once

// Expansion of "%d" and "%t" in a pinned item's text into the current date
// and time. The clock and the locale are reached only through the formatter
// passed in, so this part runs anywhere; date_time_format.hpp gives the
// Windows formatter.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/format_names.hpp"
#include "tools/text_tools_config.hpp"
#include "tools/unicode_text.hpp"

namespace text {

// The current date (time false) or time (time true) written by a picture.
using DateTimeFormatter = std::function<std::string(std::string_view picture, bool time)>;

// Every "%d" becomes the date, left to right; then every "%t" of that result
// (the date's own characters included) becomes the time. Both are formatted
// once the text holds either mark. None when the text stays as it was.
std::optional<std::string> expand_date_time_text(std::string_view text, const TextToolsConfig& settings,
                                                 const DateTimeFormatter& format_date_time);

// Expands the marks in every "CF_UNICODETEXT" format when
// `convert_date_on_send` is on. Once a text has changed, every other format
// is dropped: it would still hold the text before the expansion. A format
// whose text is unchanged keeps its data exactly as stored.
template <typename Format>
std::vector<Format> expand_date_time(std::vector<Format> formats, const TextToolsConfig& settings,
                                     const DateTimeFormatter& format_date_time) {
    if (!settings.convert_date_on_send) return formats;
    bool changed = false;
    for (auto& format : formats) {
        if (format.format_name != kUnicodeTextFormat) continue;
        auto expanded = expand_date_time_text(unicodetext_to_string(format.data), settings, format_date_time);
        if (!expanded) continue;
        format.data = string_to_unicodetext(*expanded);
        changed = true;
    }
    if (changed) std::erase_if(formats, [](const Format& format) { return format.format_name != kUnicodeTextFormat; });
    return formats;
}

}  // namespace text
