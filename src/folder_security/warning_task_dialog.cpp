#include "folder_security/warning_task_dialog.hpp"

#include <fmt/format.h>

#include "win/system_error.hpp"
#include "utf/stderr_line.hpp"
#include "utf/wide.hpp"

namespace folder_security {

WarningTaskDialog::WarningTaskDialog(const WarningDialog& dialog, HWND owner)
    : window_title_(utf::widen(dialog.window_title)),
      main_instruction_(utf::widen(dialog.main_instruction)),
      content_(utf::widen(dialog.content)),
      expanded_(utf::widen(dialog.expanded)),
      footer_(utf::widen(dialog.footer)) {
    for (const DialogButton& b : dialog.buttons) button_texts_.push_back(utf::widen(b.text));
    for (size_t i = 0; i < dialog.buttons.size(); ++i) {
        buttons_.push_back({dialog.buttons[i].id, button_texts_[i].c_str()});
    }
    config_.cbSize = sizeof(TASKDIALOGCONFIG);
    config_.hwndParent = owner;
    config_.hInstance = nullptr;
    config_.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config_.dwCommonButtons = 0;
    config_.pszWindowTitle = window_title_.c_str();
    config_.pszMainIcon = TD_WARNING_ICON;
    config_.pszMainInstruction = main_instruction_.c_str();
    config_.pszContent = content_.c_str();
    config_.cButtons = static_cast<UINT>(buttons_.size());
    config_.pButtons = buttons_.data();
    config_.nDefaultButton = dialog.default_button;
    config_.pszExpandedInformation = expanded_.empty() ? nullptr : expanded_.c_str();
    config_.pszFooter = footer_.c_str();
    config_.cxWidth = 0;
}

FolderWarningChoice show_folder_warning(HWND viewer, bool busy, const FolderCheckReport& report,
                                        const ShowTaskDialog& show) {
    if (busy) {
        utf::write_stderr_line("保存先のフォルダの権限の警告を出せませんでした（ほかの表示中）");
        return FolderWarningChoice::Busy;
    }
    WarningTaskDialog dialog(folder_warning_dialog(report), viewer);
    const auto button = show(dialog.config());
    if (!button) {
        utf::write_stderr_line(
            fmt::format("保存先のフォルダの権限の警告を出せませんでした: {}", win::SystemError::from_hresult(button.error()).hresult_text()));
        return FolderWarningChoice::Failed;
    }
    return choice_of_button(*button);
}

}  // namespace folder_security
