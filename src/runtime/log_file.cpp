/*
 * Reads the clock as Unix seconds and appends text to files, opening them with append-only access
 * so each write lands at the end.
 */
#include "runtime/log_file.hpp"

#include <windows.h>

#include "runtime/panic.hpp"
#include "win/unique.hpp"

namespace app {

uint64_t unix_seconds_now() {
    FILETIME now{};
    ::GetSystemTimePreciseAsFileTime(&now);
    // The two 32-bit halves form the 64-bit count of 100 ns units that unix_seconds_from_file_time
    // expects.
    return unix_seconds_from_file_time((uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime);
}

void append_to_file(const std::filesystem::path& file, std::string_view text) noexcept {
    win::UniqueFile handle(::CreateFileW(file.c_str(), FILE_APPEND_DATA,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle) return;
    DWORD written = 0;
    ::WriteFile(handle.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace app
