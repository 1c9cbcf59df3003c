#pragma once

#include <filesystem>
#include <string_view>

// What the end of the program could not do (a request not carried out, a
// copy not kept, a history not saved) has a record of its own beside
// panic.log, which holds faults only.
namespace app {

// Appends the text to shutdown.log in the folder as one stamped line
// (stamped_log_line).
void append_shutdown_log(const std::filesystem::path& folder, std::string_view text);

// The text on standard error and in shutdown.log in the data folder.
void record_unfinished(std::string_view text);

}  // namespace app
