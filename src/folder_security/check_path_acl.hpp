#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "folder_security/acl_rules.hpp"
#include "runtime/folder_check_report.hpp"

namespace folder_security {

// Judges one path in its role and records what it found. False when the
// caller must not descend into the path: a link (reported, never followed),
// a path whose link status cannot be read, or a path that vanished. A path
// whose security cannot be read is recorded and may still be entered.
bool check_path_acl(const std::wstring& path, uint32_t attributes, PathRole role, std::string_view user_sid,
                    FolderCheckReport& report);

}  // namespace folder_security
