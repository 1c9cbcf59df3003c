#include "viewer/task_dialog.hpp"

#include <span>

#include "runtime/messages.hpp"
#include "ui/task_dialog_config.hpp"
#include "viewer/dialog_placement.hpp"
#include "viewer/viewer_state.hpp"
#include "win/work_area.hpp"

namespace viewer {

namespace {

constexpr UINT_PTR kCancelByClosingId = 1;

// What the callback of one dialog knows: its viewer, and whether cancelling
// must go through the dialog's close box.
struct DialogCall {
    HWND viewer;
    bool cancel_by_closing;
};

// A dialog that may be cancelled but has no button with the id IDCANCEL:
// some task dialogs then let Esc, and a click asked for on IDCANCEL, pass
// unanswered, while the close box (WM_CLOSE) cancels it everywhere.
bool cancels_without_button(const TASKDIALOGCONFIG& config) {
    if (!(config.dwFlags & TDF_ALLOW_DIALOG_CANCELLATION)) return false;
    if (config.dwCommonButtons & TDCBF_CANCEL_BUTTON) return false;
    const std::span buttons(config.pButtons, config.pButtons ? config.cButtons : 0);
    for (const TASKDIALOG_BUTTON& button : buttons)
        if (button.nButtonID == IDCANCEL) return false;
    return true;
}

// Esc (IDCANCEL without a control, from the dialog manager) and
// TDM_CLICK_BUTTON(IDCANCEL) close the dialog as its close box does.
LRESULT CALLBACK cancel_by_closing_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                        DWORD_PTR) noexcept {
    const bool escape = message == WM_COMMAND && wparam == IDCANCEL && lparam == 0;
    const bool click = message == TDM_CLICK_BUTTON && wparam == IDCANCEL;
    if (escape || click) {
        ::SendMessageW(dialog, WM_CLOSE, 0, 0);
        return 0;
    }
    if (message == WM_NCDESTROY) ::RemoveWindowSubclass(dialog, &cancel_by_closing_proc, kCancelByClosingId);
    return ::DefSubclassProc(dialog, message, wparam, lparam);
}

HRESULT CALLBACK task_dialog_callback(HWND dialog, UINT notification, WPARAM, LPARAM, LONG_PTR data) {
    const auto& call = *reinterpret_cast<const DialogCall*>(data);
    if (notification == TDN_CREATED) {
        // Every dialog of a run, not only the first, opens over the viewer.
        place_over_viewer(dialog, call.viewer);
        if (call.cancel_by_closing) ::SetWindowSubclass(dialog, &cancel_by_closing_proc, kCancelByClosingId, 0);
    }
    // Grown by its details, it is kept on the screen.
    if (notification == TDN_EXPANDO_BUTTON_CLICKED) win::move_into_work_area(dialog);
    auto* state = find_viewer_state(call.viewer);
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
    const DialogCall call{viewer, cancels_without_button(config)};
    config.pfCallback = &task_dialog_callback;
    config.lpCallbackData = reinterpret_cast<LONG_PTR>(&call);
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
