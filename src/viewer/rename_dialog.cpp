/*
 * Runs the modal rename dialog for pinned list rows and passes the typed name on to the host.
 * rename_row reads the current name of the folder or entry and calls run_rename_dialog. That
 * function marks the viewer's state as having a plain dialog pending, then runs DialogBoxParamW
 * with a DialogContext that lives on its own stack. The dialog procedure stores the context's
 * address in DWLP_USER at WM_INITDIALOG and fills its result on OK. After the modal loop the state
 * is looked up by window again, its dialog fields are reset and a refresh is posted.
 */
#include "viewer/rename_dialog.hpp"

#include "runtime/window_fault.hpp"
#include "utf/chars.hpp"
#include "utf/stderr_line.hpp"
#include "utf/wide.hpp"
#include "viewer/dialog_placement.hpp"
#include "viewer/drag_drop.hpp"
#include "viewer/rename_dialog_ids.h"
#include "viewer/viewer_actions.hpp"
#include "win/system_error.hpp"

namespace viewer {

namespace {

// Passed to EM_LIMITTEXT, so the field accepts at most this many characters.
constexpr WPARAM kNameLimit = 256;

// Lives on run_rename_dialog's stack for the whole modal loop, and the procedure reaches it
// through DWLP_USER; result stays empty unless OK was pressed.
struct DialogContext {
    HWND viewer;
    std::wstring initial;
    std::optional<std::string> result;
};

// Returns an empty string when the field is missing or empty; otherwise it reads into a buffer one
// wider than the length for the terminator, trims to the count GetWindowTextW reports and converts
// to UTF-8.
std::string read_name(HWND dialog) {
    HWND edit = ::GetDlgItem(dialog, IDC_RENAME_NAME);
    const int length = edit ? ::GetWindowTextLengthW(edit) : 0;
    if (length <= 0) return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(edit, text.data(), length + 1)));
    return utf::narrow(text);
}

// The context is stored first, since every later message reads it from DWLP_USER; setting
// open_dialog and clearing dialog_pending records that the window now exists.
INT_PTR on_init(HWND dialog, DialogContext& context) {
    ::SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&context));
    // Over the viewer it names a row of, not in the middle of the screen.
    place_over_viewer(dialog, context.viewer);
    auto* state = find_viewer_state(context.viewer);
    if (state) {
        state->open_dialog = dialog;
        state->dialog_pending = false;
    }
    if (HWND edit = ::GetDlgItem(dialog, IDC_RENAME_NAME)) {
        ::SendMessageW(edit, EM_LIMITTEXT, kNameLimit, 0);
        ::SetWindowTextW(edit, context.initial.c_str());
        ::SendMessageW(edit, EM_SETSEL, 0, -1);
    }
    // Shut-down asked to close the dialog before its window existed.
    if (state && std::exchange(state->cancel_when_created, false)) ::EndDialog(dialog, IDCANCEL);
    return TRUE;
}

INT_PTR on_message(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    // Null until WM_INITDIALOG has stored it, so each use below checks it first.
    auto* context = reinterpret_cast<DialogContext*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        // The context arrives in lparam, which is the value given as DialogBoxParamW's last
        // argument.
        return on_init(dialog, *reinterpret_cast<DialogContext*>(lparam));
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK) {
            // The name is read before EndDialog, while the field still exists.
            if (context) context->result = read_name(dialog);
            ::EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wparam) == IDCANCEL) {
            ::EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        // Clearing the handle here keeps the state from holding a window that is being destroyed.
        if (auto* state = context ? find_viewer_state(context->viewer) : nullptr) state->open_dialog = nullptr;
        return FALSE;
    default:
        return FALSE;
    }
}

// In any of these states rename_row returns without showing the dialog.
bool rename_refused(const ViewerState& state) {
    return busy_with_modal(state) || dragging(state) || state.right_button_swallow;
}

}  // namespace

// Only pinned rows are renamed. A folder's typed name is trimmed of space and dropped when nothing
// is left, so "  " sends no edit; an entry's text goes on untrimmed.
void rename_row(HWND window, ViewerState& state, const RowKey& row) {
    if (row.kind != RowKind::Pinned || rename_refused(state)) return;
    auto host = state.host;
    if (row.folder) {
        const auto info = host->describe_node_for_menu(NodeKey::pinned_folder(row.id));
        const auto* folder = info ? std::get_if<node_menu_info::PinnedFolder>(&*info) : nullptr;
        if (!folder) return;
        const auto typed = run_rename_dialog(window, folder->name);
        if (!typed) return;
        std::string name(utf::trim_space(*typed));
        if (!name.empty()) host->submit_folder_edit(window, folder_edit::Rename{std::move(name), row.id});
        return;
    }
    // The outer optional being empty ends the rename; an inner empty value starts the field with
    // an empty text.
    const auto title = host->entry_title(row.id);
    if (!title) return;
    // An empty text goes on as typed: the application gives the item its
    // automatic name back.
    if (auto typed = run_rename_dialog(window, title->value_or(""))) host->rename_entry(window, row.id, std::move(*typed));
}

// Returns none when the viewer has no state, when the dialog could not be created (-1, logged), or
// when it ended with anything but OK.
std::optional<std::string> run_rename_dialog(HWND window, std::string_view initial) {
    auto* state = find_viewer_state(window);
    if (!state) return std::nullopt;
    // These flags are set before DialogBoxParamW, so a dialog on its way is visible in the state;
    // resetting cancel_when_created keeps an earlier request from closing this dialog.
    state->dialog_is_plain = true;
    state->dialog_pending = true;
    state->cancel_when_created = false;
    DialogContext context{window, utf::widen(initial), std::nullopt};
    const INT_PTR ended = ::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_RENAME), window,
                                            &rename_dialog_proc, reinterpret_cast<LPARAM>(&context));
    // The last error is read at once, before later calls can overwrite it.
    const auto failure = ended == -1 ? std::optional(win::SystemError::last()) : std::nullopt;
    // The state is looked up again, because the message loop may have removed it; the earlier
    // pointer is not used after the dialog.
    if ((state = find_viewer_state(window))) {
        state->dialog_pending = false;
        state->cancel_when_created = false;
        state->open_dialog = nullptr;
        (void)post_refresh(window);
    }
    if (failure) {
        utf::write_stderr_line("名前の変更のダイアログを出せませんでした: " + failure->os_text());
        return std::nullopt;
    }
    if (ended != IDOK) return std::nullopt;
    return std::move(context.result);
}

// The handler runs inside app::run_window_guarded; its result is returned only when that call
// returns true, otherwise FALSE, meaning the message is not handled.
INT_PTR CALLBACK rename_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    INT_PTR result = FALSE;
    if (app::run_window_guarded([&] { result = on_message(dialog, message, wparam, lparam); })) return result;
    return FALSE;
}

}  // namespace viewer
