/*
 * Builds the folder warning's task dialog text from folder_warning_text, maps the pressed button
 * back to a choice, and formats the notice shown when the choice to stop checking could not be
 * saved.
 */
#include "folder_security/warning_dialog.hpp"

#include <utility>

#include <fmt/format.h>

#include "folder_security/warning_text.hpp"

namespace folder_security {

ui::TaskDialogText folder_warning_dialog(const FolderCheckReport& report) {
    FolderWarningText text = folder_warning_text(report);
    return {
        .window_title = "保存先のフォルダの権限",
        .main_instruction = "保存先のフォルダの権限を見直してください",
        .content = std::move(text.main),
        .expanded = std::move(text.details),
        .footer = "拒否の設定を含めた実際のアクセスまでは確かめていません。この確認は「設定」の「全般」で止められます。",
        .icon = ui::DialogIcon::Warning,
        .buttons = {{kKeepUsingButton, "このまま使う"}, {kStopCheckingButton, "今後は確かめない"}},
        .default_button = kKeepUsingButton,
    };
}

// Only kStopCheckingButton maps to StopChecking; any other id, kKeepUsingButton or a cancel, maps
// to KeepUsing.
FolderWarningChoice choice_of_button(int button) {
    return button == kStopCheckingButton ? FolderWarningChoice::StopChecking : FolderWarningChoice::KeepUsing;
}

std::string stop_checking_failure_text(const config::ConfigError& error) {
    return fmt::format("「今後は確かめない」を設定ファイルに保存できませんでした（次の起動でまた確かめます）: {}",
                       config::config_error_to_string(error));
}

}  // namespace folder_security
