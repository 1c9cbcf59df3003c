#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/config_error.hpp"
#include "runtime/folder_check_report.hpp"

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

struct DialogButton {
    int id;
    std::string text;
    bool operator==(const DialogButton&) const = default;
};

// A warning task dialog over the viewer, its texts in UTF-8.
struct WarningDialog {
    std::string window_title;
    std::string main_instruction;
    std::string content;
    std::string expanded;  // empty: no expandable part
    std::string footer;
    std::vector<DialogButton> buttons;
    int default_button = 0;
};

WarningDialog folder_warning_dialog(const FolderCheckReport& report);

// The choice a pressed button stands for; anything but "今後は確かめない"
// (Esc and the close box included) keeps using the folder.
FolderWarningChoice choice_of_button(int button);

// The detail of the notice that says "今後は確かめない" could not be saved.
std::string stop_checking_failure_text(const config::ConfigError& error);

}  // namespace folder_security
