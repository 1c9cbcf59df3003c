/*
 * Turns caught faults into a place and a message, then formats them for standard error and for the
 * stamped panic.log line.
 */
#include "runtime/panic.hpp"

#include <fmt/format.h>

#include "runtime/log_line.hpp"

namespace app {

void panic(const std::string& message, std::source_location where) { throw Panic(message, where); }

namespace {
constexpr std::string_view no_message = "(no message)";

PanicInfo at(const std::source_location& where, std::string message) {
    return PanicInfo{where.file_name(), where.line(), where.column(), std::move(message)};
}
}  // namespace

PanicInfo describe_panic(std::exception_ptr fault, std::source_location fallback) {
    try {
        if (fault) std::rethrow_exception(fault);
    } catch (const Panic& p) {
        return at(p.where(), p.what());
    } catch (const std::exception& e) {
        return at(fallback, e.what());
    } catch (const std::string& text) {
        return at(fallback, text);
    } catch (const char* text) {
        return at(fallback, text ? std::string(text) : std::string(no_message));
    } catch (...) {
    }
    // A null fault, or a payload of any type not caught above, lands here.
    return at(fallback, std::string(no_message));
}

uint64_t unix_seconds_from_file_time(uint64_t file_time) {
    // This is the file time of the Unix epoch, and 10,000,000 units make one second. So epoch plus
    // 25,000,000 gives 2, and earlier times give 0 instead of wrapping.
    constexpr uint64_t unix_epoch = 116444736000000000ull;
    return file_time >= unix_epoch ? (file_time - unix_epoch) / 10000000ull : 0;
}

std::string panic_log_line(uint64_t unix_seconds, const PanicInfo& info) {
    const auto location = fmt::format("{}:{}:{}", info.file, info.line, info.column);
    return stamped_log_line(unix_seconds, fmt::format("panic at {}: {}", location, info.message));
}

std::string panic_report_text(const PanicInfo& info) {
    return fmt::format("予期しない誤りが起きました（{}:{}:{}）: {}", info.file, info.line, info.column, info.message);
}

}  // namespace app
