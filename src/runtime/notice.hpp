#pragma once

#include <string>
#include <variant>

#include "runtime/action_kind.hpp"
#include "runtime/folder_check_report.hpp"
#include "store/data_check_report.hpp"

namespace app {

struct ActionFailed {
    ActionKind kind;
    std::string detail;
};

struct DataCheckResult {
    store::DataCheckReport report;
};

struct DataDeleteResult {
    store::RepairReport report;
};

struct FolderCheckReport {
    folder_security::FolderCheckReport report;
};

// One message for the user, queued by any thread.
using Notice = std::variant<ActionFailed, DataCheckResult, DataDeleteResult, FolderCheckReport>;

// "{title}: {detail}".
std::string fmt_action_failed(const ActionFailed& notice);

// The text form of a notice, as written to standard error and as the lines of
// the merged message box.
std::string notice_text(const Notice& notice);

}  // namespace app
