#pragma once

#include <cstdint>
#include <exception>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>

namespace app {

// An unexpected fault raised on purpose (a broken invariant, a thread that
// cannot start). It carries the place in the source where it was raised.
class Panic : public std::runtime_error {
public:
    Panic(const std::string& message, std::source_location where) : std::runtime_error(message), where_(where) {}
    const std::source_location& where() const { return where_; }

private:
    std::source_location where_;
};

[[noreturn]] void panic(const std::string& message, std::source_location where = std::source_location::current());

// Where and why a fault happened, as the panic log records it.
struct PanicInfo {
    std::string file;
    uint32_t line = 0;
    uint32_t column = 0;
    std::string message;  // "(no message)" when the fault carried no text
};

// Describes a caught fault: a Panic gives its own place; any other exception
// is placed at `fallback` (where it was caught). Text payloads (a standard
// exception's what(), a thrown string) are the message.
PanicInfo describe_panic(std::exception_ptr fault, std::source_location fallback);

// Whole Unix seconds from a Windows file time (100 ns units since 1601); 0
// for times before 1970.
uint64_t unix_seconds_from_file_time(uint64_t file_time);

// "[{seconds}] panic at {file}:{line}:{column}: {message}\n", on one line
// (stamped_log_line).
std::string panic_log_line(uint64_t unix_seconds, const PanicInfo& info);

// The report on standard error that precedes the log line.
std::string panic_report_text(const PanicInfo& info);

}  // namespace app
