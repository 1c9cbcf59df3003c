/*
 * Builds the detail text for TOML errors. The overloads for the parser's and the reader's errors
 * pass on the span's start offset, or none when there is no span. The core formatter turns that
 * byte offset into a 1-based line and column.
 */
#include "toml/error_text.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "utf/chars.hpp"

namespace toml {

std::string format_toml_error(std::string_view message, std::optional<size_t> fault_start, std::string_view text) {
    const std::string_view trimmed = utf::trim_space(message);
    if (!fault_start) return std::string(trimmed);
    const size_t p = *fault_start;
    // Only the text's start, its end or the first byte of a character is accepted; an offset
    // inside a character falls back to the message alone.
    const bool usable = p == 0 || p == text.size() || (p < text.size() && utf::starts_char(text[p]));
    if (!usable) return std::string(trimmed);

    const std::string_view before = text.substr(0, p);
    const size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
    const size_t line_start = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
    // Characters are counted from the line's start, not bytes: for text "a\nbc" and offset 4, the
    // line is 2 and the column is 3.
    const size_t column = 1 + utf::count_chars(before.substr(line_start));
    return fmt::format("{} 行目、{} 文字目: {}", line, column, trimmed);
}

namespace {

std::optional<size_t> start_of(const std::optional<toml::Span>& span) {
    if (!span) return std::nullopt;
    return span->begin;
}

}  // namespace

std::string format_toml_error(const toml::ParseError& error, std::string_view text) {
    return format_toml_error(error.message, start_of(error.span), text);
}

std::string format_toml_error(const toml::ReadError& error, std::string_view text) {
    return format_toml_error(error.message, start_of(error.span), text);
}

}  // namespace toml
