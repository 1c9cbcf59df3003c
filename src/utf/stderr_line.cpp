/*
 * Puts the text and its line break in one buffer so that a single fwrite sends the whole line,
 * then flushes it so the line is not held back.
 */
#include "utf/stderr_line.hpp"

#include <cstdio>
#include <string>

namespace utf {

void write_stderr_line(std::string_view text) {
    std::string line;
    line.reserve(text.size() + 1);
    line.append(text);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace utf
