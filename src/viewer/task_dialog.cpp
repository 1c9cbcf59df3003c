#include "viewer/task_dialog.hpp"

#include "runtime/messages.hpp"
#include "ui/task_dialog_config.hpp"
#include "viewer/viewer_state.hpp"
#include "win/work_area.hpp"

namespace viewer {

namespace {

HRESULT CALLBACK task_dialog_callback(HWND dialog, UINT notification, WPARAM, LPARAM, LONG_PTR data) {
    // A dialog centred on a viewer near the screen's edge, or grown by its
    // details, is kept on the screen.
    if (notification == TDN_CREATED || notification == TDN_EXPANDO_BUTTON_CLICKED) win::move_into_work_area(dialog);
    HWND viewer = reinterpret_cast<HWND>(data);
    auto* state = find_viewer_state(viewer);
    if (!state) return S_OK;
    if (notification == TDN_CREATED) {
        state->open_dialog = dialog;
        const bool cancel = std::exchange(state->cancel_when_created, false);
        state->dialog_pending = false;
        if (cancel) ::SendMessageW(dialog, TDM_CLICK_BUTTON, IDCANCEL, 0);
    } else if (notification == TDN_DESTROYED) {
        state->open_dialog = nullptr;
    }
    return S_OK;
}

}  // namespace

std::expected<int, int32_t> show_task_dialog(HWND viewer, TASKDIALOGCONFIG& config) {
    config.pfCallback = &task_dialog_callback;
    config.lpCallbackData = reinterpret_cast<LONG_PTR>(viewer);
    if (auto* state = find_viewer_state(viewer)) {
        state->dialog_is_plain = false;
        state->dialog_pending = true;
        state->cancel_when_created = false;
    }
    int button = 0;
    const HRESULT result = ::TaskDialogIndirect(&config, &button, nullptr, nullptr);
    if (auto* state = find_viewer_state(viewer)) {
        state->dialog_pending = false;
        state->cancel_when_created = false;
        state->open_dialog = nullptr;
    }
    ::PostMessageW(viewer, app::WM_APP_WAKE, 0, 0);
    if (FAILED(result)) return std::unexpected(static_cast<int32_t>(result));
    return button;
}

std::expected<int, int32_t> show_task_dialog(HWND viewer, const ui::TaskDialogText& text) {
    ui::TaskDialogConfig dialog(text, viewer);
    return show_task_dialog(viewer, dialog.config());
}

}  // namespace viewer
