#pragma once

// The eight conversions that the viewer offers for an entry's text. Each
// takes the whole text and returns a new one; none of them can fail.

#include <cstdint>
#include <string>
#include <string_view>

#include "tools/text_tools_config.hpp"

namespace text {

// The tool number is stored and sent as one byte; the viewer's menu command
// ids follow the same order.
enum class TextTool : uint8_t {
    Lowercase = 0,
    Uppercase = 1,
    Quote = 2,
    Unquote = 3,
    WordBreak = 4,
    PutText = 5,
    DeleteCrlf = 6,
    ToHalfWidth = 7,
};

std::string apply_text_tool(TextTool tool, std::string_view text, const TextToolsConfig& settings);

// `quote_char` before every line; the text after the last "\n" only when it
// is not empty.
std::string quote_lines(std::string_view text, std::string_view quote_char);

// One leading `quote_char` off every line that starts with it.
std::string unquote_lines(std::string_view text, std::string_view quote_char);

// Wraps lines at `width` half-width columns with the Japanese line-breaking
// rules; the breaks it adds are bare "\n", the text's own line ends stay.
std::string word_break(std::string_view text, uint32_t width);

std::string put_text(std::string_view text, std::string_view open, std::string_view close);

// Joins all lines; with `trim_leading`, the blanks (tab, space, ideographic
// space) that start the second and later lines go too.
std::string delete_crlf(std::string_view text, bool trim_leading);

// Full-width ASCII forms, the ideographic space and the full-width yen sign
// to their half-width forms.
std::string to_half_width(std::string_view text);

}  // namespace text
