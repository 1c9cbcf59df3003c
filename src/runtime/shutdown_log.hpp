#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// What the end of the program could not do (a request not carried out, a
// copy not kept, a history not saved) has a record of its own beside
// panic.log, which holds faults only.
namespace app {

// "[{unix seconds}] {text}\n".
std::string shutdown_log_line(uint64_t unix_seconds, std::string_view text);

// Appends the line for the text to shutdown.log in the folder.
void append_shutdown_log(const std::filesystem::path& folder, std::string_view text);

// The text on standard error and in shutdown.log in the data folder.
void record_unfinished(std::string_view text);

}  // namespace app
