/*
 * Turns the tree's and list's WM_NOTIFY codes, the viewer's WM_COMMAND ids and its WM_TIMER ticks
 * into calls on the viewer's actions and on the application host. Each dispatcher returns a result
 * for what it handled and nothing otherwise, so the window procedure can fall back to
 * DefWindowProc. Tree selection changes made while the program fills the tree are dropped, and one
 * made by the user during a folder-name edit is only remembered in the state. The search box is
 * debounced: each EN_CHANGE restarts one timer, whose tick reads the text and hands it to the
 * host.
 */
#include "viewer/viewer_notify.hpp"

#include <commctrl.h>

#include "utf/wide.hpp"
#include "viewer/confirm.hpp"
#include "viewer/drag_drop.hpp"
#include "viewer/folder_label_edit.hpp"
#include "viewer/list_control.hpp"
#include "viewer/preview_pane.hpp"
#include "viewer/rename_dialog.hpp"
#include "viewer/tree_control.hpp"
#include "viewer/viewer_actions.hpp"
#include "viewer/viewer_window.hpp"

namespace viewer {

namespace {

// Only selections the user makes reach the host. While the label-edit state is anything but idle,
// a mouse or keyboard selection is kept in selected_during_edit for the edit's end, and any other
// kind of change is dropped.
void on_tree_selection(HWND window, ViewerState& state, const NMTREEVIEWW& change) {
    if (state.filling_tree) return;
    // A parameter that maps to no node gives a key of kind None, and nothing is reported.
    const NodeKey key = key_at_param(state, change.itemNew.lParam);
    if (key.kind == NodeKey::Kind::None) return;
    if (state.label_edit_state != 0) {
        if (change.action == TVC_BYMOUSE || change.action == TVC_BYKEYBOARD) state.selected_during_edit = key;
        return;
    }
    // The local copy of the shared host keeps it alive for the whole call, even if the call
    // replaces state.host.
    auto host = state.host;
    host->node_selected(window, key);
}

// True only when the LVIS_SELECTED bit differs, e.g. old 0 and new LVIS_SELECTED; a row that only
// gains or loses focus gives false.
bool selection_flipped(UINT old_state, UINT new_state) { return ((old_state ^ new_state) & LVIS_SELECTED) != 0; }

// The user's choice is noted first; the preview is refreshed later through a posted message rather
// than rebuilt here.
void selection_changed(HWND window, ViewerState& state) {
    note_list_choice(window, state);
    post_refresh_preview(window, state);
}

void activate_selected_row(HWND window, ViewerState& state) {
    if (const auto row = selected_row_key(window, state)) activate_row(window, state, *row);
}

// Notification indices are checked against this count; a click on empty space gives iItem -1 and
// fails the check.
size_t row_count(ViewerState& state) { return state.model.use()->rows.size(); }

// A null pszText means the edit was cancelled and gives nullopt; an empty text is still returned
// as a text.
std::optional<std::string> edited_text(const NMTVDISPINFOW& info) {
    if (!info.item.pszText) return std::nullopt;  // cancelled
    return utf::narrow(info.item.pszText);
}

// F2 starts a rename only on a pinned folder, and not while a drag or the right release of a
// cancelled drag is pending.
void rename_selected_folder(HWND window, ViewerState& state) {
    if (dragging(state) || state.right_button_swallow) return;
    HWND tree = ::GetDlgItem(window, IDC_VIEWER_TREE);
    const NodeKey key = tree ? selected_tree_key(state, tree) : NodeKey::none();
    if (key.is_pinned_folder()) begin_folder_label_edit(window, state, {FolderLabelEdit::Tag::Rename, key.id});
}

}  // namespace

std::optional<LRESULT> on_tree_notify(HWND window, ViewerState& state, const NMHDR& header) {
    switch (header.code) {
    case TVN_BEGINLABELEDITW: {
        // Only the edits the viewer itself asked for may begin.
        const auto next = next_label_edit_state(state.label_edit_state, LabelEditEvent::TreeOpens);
        // Returning TRUE refuses the edit: when the current label-edit state has no step for the
        // tree opening an editor, or when dismiss_modal_ui set refuse_label_edit for a requested
        // edit.
        if (!next || state.refuse_label_edit) return TRUE;
        state.label_edit_state = *next;
        return FALSE;
    }
    case TVN_ENDLABELEDITW:
        // The label stays as it was: the tree is rebuilt from the model.
        end_folder_label_edit(window, state, edited_text(reinterpret_cast<const NMTVDISPINFOW&>(header)));
        return 0;
    case TVN_BEGINDRAGW:
        begin_tree_drag(window, state, reinterpret_cast<const NMTREEVIEWW&>(header).itemNew.hItem);
        return 0;
    case TVN_KEYDOWN:
        if (reinterpret_cast<const NMTVKEYDOWN&>(header).wVKey == VK_F2) rename_selected_folder(window, state);
        return 0;
    case TVN_SELCHANGEDW:
        on_tree_selection(window, state, reinterpret_cast<const NMTREEVIEWW&>(header));
        return 0;
    default:
        return std::nullopt;
    }
}

// The list's text, keys, drags, selection and clicks go to the list actions; codes not listed
// return nothing for default handling.
std::optional<LRESULT> on_list_notify(HWND window, ViewerState& state, const NMHDR& header) {
    switch (header.code) {
    case LVN_GETDISPINFOW:
        // The control reads the text back out of this struct, so it is filled in place through the
        // cast.
        list_display_text(state, const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header)));
        return 0;
    case LVN_KEYDOWN: {
        const WORD key = reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey;
        // Delete and F2 act on the selected row only; with no selected row both do nothing.
        if (key == VK_DELETE || key == VK_F2)
            if (const auto row = selected_row_key(window, state)) {
                if (key == VK_DELETE) delete_rows(window, state, *row);
                else rename_row(window, state, *row);
            }
        return 0;
    }
    case LVN_BEGINDRAG:
        begin_list_drag(window, state, reinterpret_cast<const NMLISTVIEW&>(header).iItem);
        return 0;
    case LVN_ITEMCHANGED: {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        // Only changes of state that flip selection count, so focus moves alone never refresh the
        // preview.
        if ((change.uChanged & LVIF_STATE) && selection_flipped(change.uOldState, change.uNewState))
            selection_changed(window, state);
        return 0;
    }
    // An owner-data list reports a range of rows changing together in this one notification
    // instead of one LVN_ITEMCHANGED per row.
    case LVN_ODSTATECHANGED: {
        const auto& change = reinterpret_cast<const NMLVODSTATECHANGE&>(header);
        if (selection_flipped(change.uOldState, change.uNewState)) selection_changed(window, state);
        return 0;
    }
    case NM_CLICK:
    case NM_RCLICK: {
        // A click on the row already selected changes no selection, and is
        // the user's choice all the same.
        const int index = reinterpret_cast<const NMITEMACTIVATE&>(header).iItem;
        // Both NM_CLICK and NM_RCLICK note the choice, but only for an index inside the model's
        // rows.
        if (index >= 0 && static_cast<size_t>(index) < row_count(state)) note_list_choice(window, state);
        return 0;
    }
    case NM_RETURN:
        activate_selected_row(window, state);
        return 0;
    case NM_DBLCLK: {
        const int index = reinterpret_cast<const NMITEMACTIVATE&>(header).iItem;
        // A double click on empty space (iItem -1) or past the model's rows activates nothing.
        if (index >= 0 && static_cast<size_t>(index) < row_count(state)) activate_selected_row(window, state);
        return 0;
    }
    default:
        return std::nullopt;
    }
}

// Menu and accelerator ids, the search box's changes, and Enter and Esc are handled; anything else
// returns nothing for default handling.
std::optional<LRESULT> on_viewer_command(HWND window, ViewerState& state, WPARAM wparam, LPARAM lparam) {
    const WORD id = LOWORD(wparam), code = HIWORD(wparam);
    auto host = state.host;
    // lParam 0 with code 0 (menu) or 1 (accelerator) is not a control notification, so only these
    // reach the menu ids.
    if (lparam == 0 && (code == 0 || code == 1)) {
        switch (id) {
        case IDM_SETTINGS:
            // Settings are refused while a menu, dialog or label edit is in the way.
            if (!modal_ui_open(window)) host->open_settings(window);
            return 0;
        case IDM_CLEAR_HISTORY:
            // History is cleared only once the user confirms.
            if (confirm(window, state, "履歴のクリア", "すべての履歴を削除します。よろしいですか？"))
                host->run_menu_command(window, ViewerMenuCommand::ClearHistory);
            return 0;
        case IDM_CLEAR_CLIPBOARD:
            host->run_menu_command(window, ViewerMenuCommand::ClearClipboard);
            return 0;
        case IDM_ALWAYS_ON_TOP:
            host->run_menu_command(window, ViewerMenuCommand::ToggleAlwaysOnTop);
            return 0;
        case IDM_ABOUT:
            show_about(window, state);
            return 0;
        case IDM_FOCUS_SEARCH:
            focus_search(window);
            return 0;
        case IDM_DATA_CHECK:
            host->run_menu_command(window, ViewerMenuCommand::DataCheck);
            return 0;
        case IDM_MOVE_UP:
        case IDM_MOVE_DOWN:
            // The flag gives the direction: true moves the row down.
            move_selected_row(window, state, id == IDM_MOVE_DOWN);
            return 0;
        default:
            break;
        }
    }
    // Each change restarts the same timer id, so the search runs only kSearchDelayMs after the
    // last keystroke.
    if (code == EN_CHANGE && id == IDC_VIEWER_SEARCH) {
        ::SetTimer(window, TIMER_SEARCH_DELAY, kSearchDelayMs, nullptr);
        return 0;
    }
    // Esc during a drag cancels the drag before it can reach the label-edit or search handling
    // below.
    if (id == IDCANCEL && code == 0 && lparam == 0 && dragging(state)) {
        cancel_drag(window, state);
        return 0;
    }
    if ((id == IDOK || id == IDCANCEL) && code == 0 && lparam == 0) {
        // Enter and Esc, from the dialog navigation of the message loop.
        if (label_edit_command(window, state.label_edit_state, id == IDCANCEL)) return 0;
        if (id == IDOK) {
            // Enter activates the selected row only while the list has focus; Esc clears a
            // non-empty search box and does nothing when it is already empty.
            if (list_has_focus(window)) activate_selected_row(window, state);
        } else if (HWND search = ::GetDlgItem(window, IDC_VIEWER_SEARCH); search && ::GetWindowTextLengthW(search) > 0) {
            (void)clear_window_text(search);  // its EN_CHANGE starts the search again
        }
        return 0;
    }
    return std::nullopt;
}

void on_viewer_timer(HWND window, ViewerState& state, UINT_PTR id) {
    switch (id) {
    case TIMER_SEARCH_DELAY: {
        (void)kill_timer(window, TIMER_SEARCH_DELAY);
        HWND search = ::GetDlgItem(window, IDC_VIEWER_SEARCH);
        // With no search box the host is given an empty text.
        std::string text = search ? read_search_text(search) : std::string();
        auto host = state.host;
        host->search_changed(window, std::move(text));
        break;
    }
    case TIMER_SEARCH_PREPARE: {
        (void)kill_timer(window, TIMER_SEARCH_PREPARE);
        auto host = state.host;
        host->prepare_search(window);
        break;
    }
    // This timer repeats while the viewer is shown; the list is repainted without erasing its
    // background.
    case TIMER_LIST_REDRAW:
        if (HWND list = ::GetDlgItem(window, IDC_VIEWER_LIST)) ::InvalidateRect(list, nullptr, FALSE);
        break;
    case TIMER_DISMISS_MODALS:
        // The timer keeps firing until nothing modal remains, then stops itself.
        if (modal_ui_open(window)) dismiss_modal_ui(window);
        else (void)kill_timer(window, TIMER_DISMISS_MODALS);
        break;
    case TIMER_PREVIEW_LAYOUT:
        (void)kill_timer(window, TIMER_PREVIEW_LAYOUT);
        relayout_preview_image(window, state);
        break;
    case TIMER_PREVIEW_FILL:
        // This timer is left running here; each tick hands the next step to fill_preview_text.
        fill_preview_text(window, state);
        break;
    default:
        break;
    }
}

}  // namespace viewer
