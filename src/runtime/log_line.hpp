#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace app {

// One record of a log file in the data folder (panic.log, shutdown.log):
// "[{unix seconds}] {text}\n", the text on its one line. A text of several
// lines (a box's text, say) has them joined by a space, empty ones left out.
std::string stamped_log_line(uint64_t unix_seconds, std::string_view text);

}  // namespace app
