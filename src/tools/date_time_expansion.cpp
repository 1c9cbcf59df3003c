/*
 * Replaces %d and %t with the date and time the caller's formatter writes, by plain left-to-right
 * substitution.
 */
#include "tools/date_time_expansion.hpp"

namespace text {
namespace {

// The search resumes after each match, so inserted text is never searched again; both callers pass
// a non-empty mark.
std::string replace_all(std::string_view text, std::string_view mark, std::string_view by) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0;;) {
        const auto found = text.find(mark, pos);
        if (found == std::string_view::npos) {
            out.append(text.substr(pos));
            return out;
        }
        out.append(text.substr(pos, found - pos)).append(by);
        pos = found + mark.size();
    }
}

}  // namespace

std::optional<std::string> expand_date_time_text(std::string_view text, const TextToolsConfig& settings,
                                                 const DateTimeFormatter& format_date_time) {
    // Without either mark the formatter is never called; with one, both are formatted.
    if (text.find("%d") == std::string_view::npos && text.find("%t") == std::string_view::npos) return std::nullopt;
    const std::string date = format_date_time(settings.date_format, false);
    const std::string time = format_date_time(settings.time_format, true);
    std::string expanded = replace_all(replace_all(text, "%d", date), "%t", time);
    // A formatter output equal to its own mark also counts as no change.
    if (expanded == text) return std::nullopt;
    return expanded;
}

}  // namespace text
