#pragma once

#include <expected>
#include <filesystem>
#include <vector>

#include "store/entry_id.hpp"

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

// Whether the folder is, or holds, the data folder or the executable, as the
// system resolves the paths (links followed, letter case ignored): emptying
// it would delete what is not a copy the program made.
bool folder_holds_what_is_not_ours(const std::filesystem::path& folder, const std::filesystem::path& data_folder,
                                   const std::filesystem::path& executable);

// Removes the folder of pictures handed to other programs as above (nothing
// for an empty path); a failure is written to standard error. A folder that
// holds the data folder or the executable (TEMP set to the wrong place) is
// left alone, said once per run on standard error.
void clear_temp_folder(const std::filesystem::path& folder, const std::filesystem::path& data_folder);

// Removes from the folder the pictures written for these entries (the files
// named "{entry}-{uuid}.bmp" or ".webp" by write_temp_file) and nothing else.
void remove_picture_copies(const std::filesystem::path& folder, const std::vector<store::EntryId>& entries);

}  // namespace ops
