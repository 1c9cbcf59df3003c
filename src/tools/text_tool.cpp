/*
 * Dispatches a TextTool number to its conversion and hands each tool the TextToolsConfig fields it
 * reads. Lowercase, uppercase and half-width conversion read no settings.
 */
#include "tools/case_mapping.hpp"
#include "tools/text_tools.hpp"

namespace text {

std::string apply_text_tool(TextTool tool, std::string_view text, const TextToolsConfig& settings) {
    switch (tool) {
    case TextTool::Lowercase: return to_lower_utf8(text);
    case TextTool::Uppercase: return to_upper_utf8(text);
    // Quote and Unquote share the same quote_char, so Unquote removes exactly what Quote added.
    case TextTool::Quote: return quote_lines(text, settings.quote_char);
    case TextTool::Unquote: return unquote_lines(text, settings.quote_char);
    // A width of 0 makes word_break return the text unchanged.
    case TextTool::WordBreak: return word_break(text, settings.word_break_width);
    case TextTool::PutText: return put_text(text, settings.put_text_open, settings.put_text_close);
    case TextTool::DeleteCrlf: return delete_crlf(text, settings.delete_crlf_trim_leading);
    case TextTool::ToHalfWidth: return to_half_width(text);
    }
    // A tool number from outside the list leaves the text as it is.
    return std::string(text);
}

}  // namespace text
