#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string_view>

#include "win/system_error.hpp"

namespace app {

// The full path of the running executable.
std::expected<std::filesystem::path, win::SystemError> executable_path();

// The folder of the running executable, which is the data folder. "." when
// the executable's path cannot be read or has no parent.
std::filesystem::path exe_folder();

// The folder part of an executable's path: empty for a bare file name, "."
// when there is no path or no file name at all.
std::filesystem::path folder_of_executable(const std::optional<std::filesystem::path>& exe);

// A path from the settings (UTF-8) as an absolute path on a local drive, or
// nothing: for an empty text, a NUL in it, a relative path that cannot be
// resolved against the data folder, network shares, device and verbatim
// paths, and paths on a remote drive.
std::optional<std::filesystem::path> local_absolute_path(std::string_view path);

}  // namespace app
