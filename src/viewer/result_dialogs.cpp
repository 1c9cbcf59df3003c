/*
 * Shows the task dialogs that report a data check and a data delete. Each first asks busy()
 * whether the viewer is already in a modal. A refusal or a failed dialog is written to standard
 * error, and for the check it counts as no choice.
 */
#include "viewer/result_dialogs.hpp"

#include <fmt/format.h>

#include "utf/stderr_line.hpp"
#include "viewer/dialog_texts.hpp"
#include "viewer/task_dialog.hpp"
#include "viewer/viewer_actions.hpp"
#include "win/system_error.hpp"

namespace viewer {

namespace {

// A window with no viewer state counts as not busy, so the dialog is still tried.
bool busy(HWND window) {
    const auto* state = find_viewer_state(window);
    return state && busy_with_modal(*state);
}

}  // namespace

bool show_data_check_result(HWND window, const store::DataCheckReport& report) {
    if (busy(window)) {
        utf::write_stderr_line("データのチェックの結果を出せませんでした（ほかの表示中）");
        return false;
    }
    const auto button = show_task_dialog(window, data_check_dialog(report));
    if (!button) {
        utf::write_stderr_line(
            fmt::format("データのチェックの結果を出せませんでした: {}", win::hresult_text(button.error())));
        return false;
    }
    // Only the delete button gives true; any other button returns false.
    return *button == kDeleteButton;
}

void show_data_delete_result(HWND window, const store::RepairReport& report) {
    if (busy(window)) {
        utf::write_stderr_line("データの削除の結果を出せませんでした（ほかの表示中）");
        return;
    }
    if (const auto shown = show_task_dialog(window, data_delete_dialog(report)); !shown)
        utf::write_stderr_line(fmt::format("データの削除の結果を出せませんでした: {}", win::hresult_text(shown.error())));
}

}  // namespace viewer
