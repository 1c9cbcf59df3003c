#pragma once

#include <map>
#include <string>
#include <vector>

#include "runtime/folder_check_report.hpp"

// The texts of the folder warning, built from a report.
namespace folder_security {

struct FolderWarningText {
    std::string main;     // what is at stake and what to do; also the fallback message box's text
    std::string details;  // each finding and each place not judged; may be empty
};

FolderWarningText folder_warning_text(const FolderCheckReport& report);

// Each SID by its account name (the SID itself when it has none), joined with "、".
std::string join_account_names(const std::map<std::string, std::string>& names, const std::vector<std::string>& sids);

// One line of the details for a finding, and for a place not judged.
std::string finding_text(const AccessFinding& finding, const std::map<std::string, std::string>& names);
std::string unchecked_text(const UncheckedPath& entry);

}  // namespace folder_security
