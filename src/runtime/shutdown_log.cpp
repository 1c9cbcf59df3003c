#include "runtime/shutdown_log.hpp"

#include "runtime/data_folder.hpp"
#include "runtime/log_file.hpp"
#include "runtime/log_line.hpp"
#include "utf/stderr_line.hpp"

namespace app {

void append_shutdown_log(const std::filesystem::path& folder, std::string_view text) {
    append_to_file(folder / L"shutdown.log", stamped_log_line(unix_seconds_now(), text));
}

void record_unfinished(std::string_view text) {
    utf::write_stderr_line(text);
    try {
        append_shutdown_log(exe_folder(), text);
    } catch (...) {
        // Out of memory at the very end: standard error has it.
    }
}

}  // namespace app
