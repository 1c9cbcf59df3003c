#pragma once

#include <expected>
#include <filesystem>

#include "win/system_error.hpp"

namespace ops {

// The user's temporary folder as GetTempPath2W gives it, or GetTempPathW
// where the system lacks the former.
std::filesystem::path user_temp_folder();

// The folder TAVIN in it, where exported pictures are written.
std::filesystem::path actions_temp_folder();

// Removes the folder with everything in it. A symbolic link or junction,
// the folder itself or anything inside it, is removed as the link alone:
// nothing is ever deleted through one. A missing folder is no error. Goes on
// past a file that cannot be removed and returns the first failure.
std::expected<void, win::SystemError> remove_folder_tree(const std::filesystem::path& folder);

// Removes the folder of pictures handed to other programs as above (nothing
// for an empty path); a failure is written to standard error.
void clear_temp_folder(const std::filesystem::path& folder);

}  // namespace ops
