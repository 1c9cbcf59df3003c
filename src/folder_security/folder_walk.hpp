#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "folder_security/acl_rules.hpp"
#include "runtime/folder_check_report.hpp"

// The walk over the data folder, its contents and its parents.
namespace folder_security {

// Judges one path (check_path_acl, or a stand-in that records the walk);
// returns whether the walk may descend into it.
using PathCheck = std::function<bool(const std::wstring& path, uint32_t attributes, PathRole role,
                                     std::string_view user_sid, FolderCheckReport& report)>;

// Folders deeper than this below blobs are reported, not entered.
inline constexpr int kBlobsDepthLimit = 16;

// Every parent folder, nearest first; the topmost is the volume root.
void check_parents(const std::wstring& folder, std::string_view user_sid, FolderCheckReport& report,
                   const PathCheck& check);

// The data folder, its data files (with their ".tmp" forms), the executable
// and the blobs tree, in listing order, the tree depth first.
void check_data_folder(const std::wstring& folder, const std::wstring& exe_name, std::string_view user_sid,
                       FolderCheckReport& report, const PathCheck& check);

}  // namespace folder_security
