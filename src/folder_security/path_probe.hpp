#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "runtime/folder_check_report.hpp"

// Reading the file system for the folder check. A path that vanishes while
// the check runs is skipped silently; every other failure is recorded in the
// report as the place that could not be judged.
namespace folder_security {

// A path's attributes, read without following links; nothing when the path
// does not exist or cannot be read (then recorded).
std::optional<uint32_t> probe_path(const std::wstring& path, FolderCheckReport& report);

// True only when the path's attributes cannot be read because it does not exist.
bool is_absent(const std::wstring& path);

struct FolderEntry {
    std::wstring path;
    std::wstring name;
    uint32_t attributes = 0;
};

// The folder's entries that still exist, in listing order, with their probed attributes.
std::vector<FolderEntry> list_folder(const std::wstring& folder, FolderCheckReport& report);

// The path's parent folder, or nothing at the root.
std::optional<std::wstring> parent_folder(const std::wstring& path);

std::wstring join_path(const std::wstring& folder, const std::wstring& name);

}  // namespace folder_security
