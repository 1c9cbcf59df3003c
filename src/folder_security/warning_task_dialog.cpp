/*
 * Shows the folder warning through the given show function and turns its outcome into a
 * FolderWarningChoice, writing a line to stderr whenever nothing could be shown.
 */
#include "folder_security/warning_task_dialog.hpp"

#include <fmt/format.h>

#include "ui/task_dialog_config.hpp"
#include "utf/stderr_line.hpp"
#include "win/system_error.hpp"

namespace folder_security {

FolderWarningChoice show_folder_warning(HWND viewer, bool busy, const FolderCheckReport& report,
                                        const ShowTaskDialog& show) {
    // Checked first, so no dialog is built or shown while the viewer is busy.
    if (busy) {
        utf::write_stderr_line("保存先のフォルダの権限の警告を出せませんでした（ほかの表示中）");
        return FolderWarningChoice::Busy;
    }
    ui::TaskDialogConfig dialog(folder_warning_dialog(report), viewer);
    const auto button = show(dialog.config());
    if (!button) {
        utf::write_stderr_line(
            fmt::format("保存先のフォルダの権限の警告を出せませんでした: {}", win::SystemError::from_hresult(button.error()).hresult_text()));
        return FolderWarningChoice::Failed;
    }
    return choice_of_button(*button);
}

}  // namespace folder_security
