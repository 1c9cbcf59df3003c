/*
 * Carries out the viewer's key, notification and private-message actions on the window and its
 * child controls, and passes row work to the host held in ViewerState. Most actions first check
 * ViewerState flags, such as a drag, a swallowed right button, a label edit or an open menu or
 * dialog, and do nothing while one is set. A folder row stays inside the viewer: activating it
 * posts WM_APP_OPEN_FOLDER_ROW, whose handler reaches open_folder_row to select the folder's tree
 * node, and deleting it asks for confirmation. post_refresh_preview and refresh_selected_preview
 * share preview_refresh_posted so that many selection changes make one refresh.
 */
#include "viewer/viewer_actions.hpp"

#include <commctrl.h>

#include "runtime/messages.hpp"
#include "utf/wide.hpp"
#include "viewer/confirm.hpp"
#include "viewer/drag_drop.hpp"
#include "viewer/list_control.hpp"
#include "viewer/preview_pane.hpp"
#include "viewer/tree_control.hpp"

namespace viewer {

std::expected<void, win::SystemError> post_refresh(HWND window) {
    if (!::PostMessageW(window, app::WM_APP_WAKE, 0, 0)) return std::unexpected(win::SystemError::last());
    return {};
}

std::expected<void, win::SystemError> kill_timer(HWND window, UINT_PTR id) {
    if (!::KillTimer(window, id)) return std::unexpected(win::SystemError::last());
    return {};
}

std::string read_search_text(HWND search_box) {
    const int length = ::GetWindowTextLengthW(search_box);
    // Zero from an empty box, or a failure, gives an empty string.
    if (length <= 0) return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    // The buffer has room for the terminator; GetWindowTextW returns the characters copied without
    // it, so the resize drops the trailing null and any unused room.
    text.resize(static_cast<size_t>(::GetWindowTextW(search_box, text.data(), length + 1)));
    return utf::narrow(text);
}

std::expected<void, win::SystemError> clear_window_text(HWND window) {
    if (!::SetWindowTextW(window, L"")) return std::unexpected(win::SystemError::last());
    return {};
}

void focus_search(HWND window) {
    HWND search = ::GetDlgItem(window, IDC_VIEWER_SEARCH);
    if (!search) return;
    ::SetFocus(search);
    ::SendMessageW(search, EM_SETSEL, 0, -1);
}

bool list_has_focus(HWND window) {
    HWND list = ::GetDlgItem(window, IDC_VIEWER_LIST);
    return list && ::GetFocus() == list;
}

bool menu_or_dialog_open(const ViewerState& state) {
    return state.menu_open || state.open_dialog || state.dialog_pending;
}

bool busy_with_modal(const ViewerState& state) { return menu_or_dialog_open(state) || state.label_edit_state != 0; }

void activate_row(HWND window, ViewerState& state, const RowKey& key) {
    // During a drag, or while a right button press is being swallowed, Enter and double clicks do
    // nothing.
    if (dragging(state) || state.right_button_swallow) return;
    if (key.folder) {
        // The folder id is stored in state because the posted message carries no parameters.
        state.open_folder_pending = true;
        state.open_folder_id = key.id;
        ::PostMessageW(window, app::WM_APP_OPEN_FOLDER_ROW, 0, 0);
        return;
    }
    auto host = state.host;
    host->activate_row(window, key);
}

void delete_rows(HWND window, ViewerState& state, const RowKey& key) {
    if (dragging(state) || state.right_button_swallow) return;
    if (key.folder) {
        confirm_folder_delete(window, state, key.id);
        return;
    }
    auto host = state.host;
    host->delete_rows(window, key);
}

void move_selected_row(HWND window, ViewerState& state, bool down) {
    if (!list_has_focus(window) || state.label_edit_state != 0 || dragging(state) || state.right_button_swallow) return;
    const auto row = selected_row_key(window, state);
    // Only pinned rows can be reordered; a history row or no selection ends here.
    if (!row || row->kind != RowKind::Pinned) return;
    auto host = state.host;
    // MoveUpDown takes 1 for down and 0 for up.
    host->run_list_action(window, {RowKind::Pinned, row->folder, row->id},
                          list_action::MoveUpDown{static_cast<uint8_t>(down ? 1 : 0)});
}

void open_folder_row(HWND window, ViewerState& state, const EntryId& id) {
    if (busy_with_modal(state) || dragging(state) || state.right_button_swallow) return;
    HWND tree = ::GetDlgItem(window, IDC_VIEWER_TREE);
    if (!tree) return;
    // No tree item for the folder, for example once it is gone from the tree, means nothing is
    // selected.
    const auto item = find_tree_item_from_root(state, tree, NodeKey::pinned_folder(id));
    if (!item) return;
    // The selection change shows the folder through node_selected.
    ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(*item));
    ::SendMessageW(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(*item));
}

void post_refresh_preview(HWND window, ViewerState& state) {
    if (state.preview_refresh_suppressed || state.preview_refresh_posted) return;
    // The flag is set before posting and cleared again if the post fails, so a later selection
    // change can try again.
    state.preview_refresh_posted = true;
    if (!::PostMessageW(window, app::WM_APP_REFRESH_PREVIEW, 0, 0)) state.preview_refresh_posted = false;
}

void refresh_selected_preview(HWND window, ViewerState& state) {
    // Clearing the flag first lets a selection change during this refresh post another one.
    state.preview_refresh_posted = false;
    std::optional<EntryId> id;
    // No selected row gives an empty id, which the host receives as such.
    if (const auto row = selected_row_key(window, state)) id = row->id;
    auto host = state.host;
    host->refresh_preview(window, id);
}

void on_refresh_preview(HWND window, ViewerState& state) {
    refresh_selected_preview(window, state);
    // The row and its preview in the same paint (the list's paint draws the
    // preview after its rows).
    if (HWND list = ::GetDlgItem(window, IDC_VIEWER_LIST)) ::UpdateWindow(list);
    paint_preview_now(window);
}

bool label_edit_command(HWND window, uint8_t label_edit_state, bool cancel) {
    switch (label_edit_state) {
    case 0:
        return false;
    case 2:
        // TVM_ENDEDITLABELNOW takes TRUE to discard the edited text and FALSE to keep it, so
        // cancel passes straight through.
        if (HWND tree = ::GetDlgItem(window, IDC_VIEWER_TREE)) ::SendMessageW(tree, TVM_ENDEDITLABELNOW, cancel, 0);
        return true;
    default:
        return true;  // requested or ended: the key is swallowed
    }
}

}  // namespace viewer
