#pragma once

#include <string_view>

namespace utf {

// Writes the text and a line break to standard error in one write. A process
// without a console has nowhere to write to; the line is then dropped.
void write_stderr_line(std::string_view text);

}  // namespace utf
