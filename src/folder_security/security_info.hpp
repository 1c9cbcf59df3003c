#pragma once

#include <expected>
#include <string>

#include "folder_security/acl_rules.hpp"

// Reading owners and access lists from the system into plain records.
namespace folder_security {

// A SID (a PSID) as its "S-1-..." text, or the error's text.
std::expected<std::string, std::string> sid_to_string(void* sid);

struct SecurityReadError {
    bool absent = false;  // the path no longer exists
    std::string text;
};

// The path's owner and access list.
std::expected<PathSecurity, SecurityReadError> read_path_security(const std::wstring& path);

}  // namespace folder_security
