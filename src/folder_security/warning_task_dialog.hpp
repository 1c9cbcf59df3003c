#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <vector>

#include <windows.h>
#include <commctrl.h>

#include "runtime/folder_check_report.hpp"
#include "folder_security/warning_dialog.hpp"

namespace folder_security {

// A warning dialog as the task dialog's configuration, with the UTF-16 texts
// it points into. No callback of its own: the viewer's one task-dialog
// wrapper adds its callback when it shows the dialog.
class WarningTaskDialog {
public:
    WarningTaskDialog(const WarningDialog& dialog, HWND owner);
    WarningTaskDialog(const WarningTaskDialog&) = delete;
    WarningTaskDialog& operator=(const WarningTaskDialog&) = delete;

    TASKDIALOGCONFIG& config() { return config_; }

private:
    std::wstring window_title_, main_instruction_, content_, expanded_, footer_;
    std::vector<std::wstring> button_texts_;
    std::vector<TASKDIALOG_BUTTON> buttons_;
    TASKDIALOGCONFIG config_{};
};

// Shows a task dialog over the viewer: the pressed button's id, or the
// HRESULT of the failure.
using ShowTaskDialog = std::function<std::expected<int, int32_t>(TASKDIALOGCONFIG& config)>;

// Warns about the report over the viewer. `busy`: the viewer has a menu,
// dialog or label edit open, so nothing is shown now.
FolderWarningChoice show_folder_warning(HWND viewer, bool busy, const FolderCheckReport& report,
                                        const ShowTaskDialog& show);

}  // namespace folder_security
