#pragma once

#include <expected>
#include <string>

#include "folder_security/check_path_acl.hpp"
#include "folder_security/folder_walk.hpp"
#include "runtime/folder_check_report.hpp"

namespace folder_security {

// The current user's SID as text, from the process token, or the error's text.
std::expected<std::string, std::string> current_user_sid();

// Examines the data folder and everything the check covers; the report holds
// what was found, what could not be judged and the names of the accounts.
FolderCheckReport check_folder(const std::wstring& folder, const std::wstring& exe_name,
                               const PathCheck& check = check_path_acl);

}  // namespace folder_security
