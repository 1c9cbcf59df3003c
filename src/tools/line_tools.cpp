/*
 * Line-oriented text tools built on for_each_line_piece. Quoting and unquoting work on every
 * piece, put_text wraps the whole text in two strings, and delete_crlf first unifies line ends and
 * then joins the pieces, optionally trimming leading blanks.
 */
#include "tools/line_pieces.hpp"
#include "tools/text_tools.hpp"

namespace text {
namespace {

constexpr std::string_view kIdeographicSpace = "\u3000";

// Strips any mix of tab, space and the three-byte UTF-8 ideographic space from the front; any
// other character stops it.
std::string_view trim_leading_blanks(std::string_view line) {
    while (!line.empty()) {
        if (line.front() == ' ' || line.front() == '\t') {
            line.remove_prefix(1);
        } else if (line.starts_with(kIdeographicSpace)) {
            line.remove_prefix(kIdeographicSpace.size());
        } else {
            break;
        }
    }
    return line;
}

}  // namespace

std::string quote_lines(std::string_view text, std::string_view quote_char) {
    std::string out;
    for_each_line_piece(text, [&](std::string_view piece) {
        out += quote_char;
        out += piece;
    });
    return out;
}

std::string unquote_lines(std::string_view text, std::string_view quote_char) {
    // An empty quote_char would match every line and remove nothing, so the text comes back
    // unchanged.
    if (quote_char.empty()) return std::string(text);
    std::string out;
    for_each_line_piece(text, [&](std::string_view piece) {
        if (piece.starts_with(quote_char)) piece.remove_prefix(quote_char.size());
        out += piece;
    });
    return out;
}

std::string put_text(std::string_view text, std::string_view open, std::string_view close) {
    std::string out;
    out.reserve(open.size() + text.size() + close.size());
    out.append(open).append(text).append(close);
    return out;
}

std::string delete_crlf(std::string_view text, bool trim_leading) {
    std::string unified;
    unified.reserve(text.size());
    // The first pass folds "\r\n" and a lone "\r" each into one "\n", so that every kind of line
    // end splits the same way; for example, "a\r\nb\rc" becomes "a\nb\nc".
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            unified += text[i];
        } else {
            unified += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        }
    }
    std::string out;
    out.reserve(unified.size());
    bool first = true;
    for_each_line_piece(unified, [&](std::string_view piece) {
        if (piece.ends_with('\n')) piece.remove_suffix(1);
        // The first line keeps its blanks; only lines that follow a line end are trimmed, so "a\n
        // b" becomes "ab".
        if (!first && trim_leading) piece = trim_leading_blanks(piece);
        first = false;
        out += piece;
    });
    return out;
}

}  // namespace text
