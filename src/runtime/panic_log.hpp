#pragma once

#include <exception>
#include <filesystem>
#include <source_location>

#include "runtime/panic.hpp"

namespace app {

// Appends the fault's line to panic.log in the data folder. Failures to open
// or write the file are ignored.
void write_panic_log(const PanicInfo& info);

// The same for a given folder.
void append_panic_log(const std::filesystem::path& folder, const PanicInfo& info);

// What every catcher of an unexpected fault does: the report on standard
// error, then the panic.log line. `fallback` places faults that carry no place.
PanicInfo report_panic(std::exception_ptr fault, std::source_location fallback = std::source_location::current()) noexcept;

// Makes an exception that escapes the user-interface thread leave its line in
// panic.log before the process ends.
void install_panic_hook();

}  // namespace app
