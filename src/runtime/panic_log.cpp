#include "runtime/panic_log.hpp"

#include <mutex>

#include <windows.h>

#include "runtime/data_folder.hpp"
#include "runtime/log_file.hpp"
#include "utf/stderr_line.hpp"

namespace app {

namespace {

std::terminate_handler previous_terminate = nullptr;

// Every way to std::terminate leaves its line: an escaping exception with its
// text, a terminate with nothing in flight as "(no message)".
[[noreturn]] void terminate_with_log() {
    report_panic(std::current_exception());
    if (previous_terminate) previous_terminate();
    std::abort();
}

}  // namespace

void append_panic_log(const std::filesystem::path& folder, const PanicInfo& info) {
    try {
        append_to_file(folder / L"panic.log", panic_log_line(unix_seconds_now(), info));
    } catch (...) {
        // Out of memory while reporting a fault: nothing more can be done.
    }
}

void write_panic_log(const PanicInfo& info) {
    try {
        append_panic_log(exe_folder(), info);
    } catch (...) {
    }
}

PanicInfo report_panic(std::exception_ptr fault, std::source_location fallback) noexcept {
    PanicInfo info;
    try {
        info = describe_panic(fault, fallback);
        utf::write_stderr_line(panic_report_text(info));
    } catch (...) {
        // Out of memory while describing the fault: log what is known.
    }
    write_panic_log(info);
    return info;
}

void install_panic_hook() {
    static std::once_flag once;
    std::call_once(once, [] { previous_terminate = std::set_terminate(&terminate_with_log); });
}

}  // namespace app
