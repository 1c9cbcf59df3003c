#pragma once

#include <cstdint>
#include <string>

#include "config/config_error.hpp"
#include "runtime/folder_check_report.hpp"
#include "ui/task_dialog_text.hpp"

// What the folder warning shows and what the user's answer means, apart from
// the task dialog that shows it.
namespace folder_security {

enum class FolderWarningChoice : uint8_t {
    KeepUsing = 0,     // "このまま使う", or the dialog was cancelled
    StopChecking = 1,  // "今後は確かめない"
    Busy = 2,          // another menu, dialog or edit was open; nothing was shown
    Failed = 3,        // the dialog could not be shown
};

inline constexpr int kKeepUsingButton = 1001;
inline constexpr int kStopCheckingButton = 1002;

// The warning as a task dialog over the viewer.
ui::TaskDialogText folder_warning_dialog(const FolderCheckReport& report);

// The choice a pressed button stands for; anything but "今後は確かめない"
// (Esc and the close box included) keeps using the folder.
FolderWarningChoice choice_of_button(int button);

// The detail of the notice that says "今後は確かめない" could not be saved.
std::string stop_checking_failure_text(const config::ConfigError& error);

}  // namespace folder_security
