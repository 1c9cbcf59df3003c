#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace app {

// The Unix time now, in whole seconds.
uint64_t unix_seconds_now();

// Appends the text to the file, made when missing and shared with readers
// and writers meanwhile. Failures are ignored: the callers are reporting
// something else that went wrong.
void append_to_file(const std::filesystem::path& file, std::string_view text) noexcept;

}  // namespace app
