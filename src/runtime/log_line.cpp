/*
 * Builds one stamped log record, folding a text of several lines onto a single line.
 */
#include "runtime/log_line.hpp"

#include <fmt/format.h>

namespace app {

std::string stamped_log_line(uint64_t unix_seconds, std::string_view text) {
    std::string line = fmt::format("[{}] ", unix_seconds);
    bool first = true;
    while (!text.empty()) {
        const size_t end = text.find_first_of("\r\n");
        const std::string_view piece = text.substr(0, end);
        if (!piece.empty()) {
            if (!first) line += ' ';
            line += piece;
            first = false;
        }
        // Skips one break character at a time, so each break yields its own piece. At 5 seconds,
        // "a\r\n\nb" gives pieces a, two empty ones and b, which become "[5] a b\n"; an empty text
        // gives "[5] \n".
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    line += '\n';
    return line;
}

}  // namespace app
