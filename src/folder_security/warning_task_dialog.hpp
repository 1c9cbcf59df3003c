#pragma once

#include <cstdint>
#include <expected>
#include <functional>

#include <windows.h>
#include <commctrl.h>

#include "runtime/folder_check_report.hpp"
#include "folder_security/warning_dialog.hpp"

namespace folder_security {

// Shows a task dialog over the viewer: the pressed button's id, or the
// HRESULT of the failure.
using ShowTaskDialog = std::function<std::expected<int, int32_t>(TASKDIALOGCONFIG& config)>;

// Warns about the report over the viewer. `busy`: the viewer has a menu,
// dialog or label edit open, so nothing is shown now.
FolderWarningChoice show_folder_warning(HWND viewer, bool busy, const FolderCheckReport& report,
                                        const ShowTaskDialog& show);

}  // namespace folder_security
