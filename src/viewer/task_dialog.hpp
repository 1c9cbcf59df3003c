#pragma once

#include <cstdint>
#include <expected>

#include <windows.h>
#include <commctrl.h>

#include "ui/task_dialog_text.hpp"

namespace viewer {

// The one way a task dialog is shown over the viewer: while it is being made
// and while it is open the viewer knows (so it refuses other dialogs, keeps
// notices waiting and can cancel it at shut-down). The pressed button, or
// the HRESULT of the failure. Afterwards the viewer is woken, so that waiting
// notices appear.
std::expected<int, int32_t> show_task_dialog(HWND viewer, TASKDIALOGCONFIG& config);

// The same for a dialog given by its texts and buttons.
std::expected<int, int32_t> show_task_dialog(HWND viewer, const ui::TaskDialogText& text);

}  // namespace viewer
