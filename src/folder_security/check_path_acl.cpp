/*
 * Checks one path during the walk. A reparse point is first vetted by its tag; then the owner and
 * access list are read and handed to judge_path_security.
 */
#include "folder_security/check_path_acl.hpp"

#include <windows.h>

#include "folder_security/acl_rules.hpp"
#include "folder_security/path_probe.hpp"
#include "folder_security/security_info.hpp"
#include "win/system_error.hpp"
#include "win/unique.hpp"
#include "utf/wide.hpp"

namespace folder_security {

namespace {

// Whether a reparse point may be examined like an ordinary path; recorded
// when not.
bool reparse_point_is_examined(const std::wstring& path, FolderCheckReport& report) {
    WIN32_FIND_DATAW data{};
    win::UniqueFind find(::FindFirstFileW(path.c_str(), &data));
    if (!find) {
        // The error text is taken before is_absent, because its own attribute call would replace
        // the last error. A path that has vanished is dropped without a record.
        const std::string error = win::SystemError::last().os_text();
        if (!is_absent(path)) report.unchecked.push_back(new_unchecked_error(utf::narrow(path), error));
        return false;
    }
    // For a reparse point, the find data's dwReserved0 holds its tag.
    if (reparse_tag_is_examined(data.dwReserved0)) return true;
    report.unchecked.push_back({UncheckedPath::Kind::Link, utf::narrow(path), {}});
    return false;
}

}  // namespace

bool check_path_acl(const std::wstring& path, uint32_t attributes, PathRole role, std::string_view user_sid,
                    FolderCheckReport& report) {
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && !reparse_point_is_examined(path, report)) return false;
    auto security = read_path_security(path);
    if (!security) {
        if (security.error().absent) return false;
        report.unchecked.push_back(new_unchecked_error(utf::narrow(path), security.error().text));
        return true;
    }
    judge_path_security(utf::narrow(path), *security, role, user_sid, report);
    return true;
}

}  // namespace folder_security
