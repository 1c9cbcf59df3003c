#pragma once

#include <string>
#include <vector>

#include <windows.h>
#include <commctrl.h>

#include "ui/task_dialog_text.hpp"

namespace ui {

// A task dialog's configuration with the UTF-16 texts it points into. It has
// no callback: whoever shows the dialog adds its own.
class TaskDialogConfig {
public:
    TaskDialogConfig(const TaskDialogText& text, HWND owner);
    TaskDialogConfig(const TaskDialogConfig&) = delete;
    TaskDialogConfig& operator=(const TaskDialogConfig&) = delete;

    TASKDIALOGCONFIG& config() { return config_; }

private:
    std::wstring window_title_, main_instruction_, content_, expanded_, footer_;
    std::vector<std::wstring> button_texts_;
    std::vector<TASKDIALOG_BUTTON> buttons_;
    TASKDIALOGCONFIG config_{};
};

}  // namespace ui
