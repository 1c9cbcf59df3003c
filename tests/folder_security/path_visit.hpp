#pragma once

#include <ostream>
#include <string>

#include "folder_security/acl_rules.hpp"

namespace folder_security_test {

// One path a walk or a check came to, with its role.
struct Visit {
    std::string path;  // relative to the data folder, or absolute for parents
    folder_security::PathRole role;
    bool operator==(const Visit&) const = default;
};

inline void PrintTo(const Visit& v, std::ostream* os) {
    constexpr const char* kRoleNames[] = {"Ancestor", "VolumeRoot", "DataFile", "Executable", "DataFolder"};
    *os << v.path << " " << kRoleNames[static_cast<int>(v.role)];
}

}  // namespace folder_security_test
