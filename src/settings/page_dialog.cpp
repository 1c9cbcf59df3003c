/*
 * Window procedure of each page, a child dialog of the settings frame whose DWLP_USER slot holds
 * the page index. It sends filter-list selection changes, row edits and the add and delete buttons
 * to the frame's shared state. Other clicks and text changes refresh enabling and live texts.
 * Until the frame's state is ready, a page works only on its own controls.
 */
#include <windows.h>

#include <commctrl.h>

#include "runtime/window_fault.hpp"
#include "settings/dialog_controls.hpp"
#include "settings/dialog_ids.h"
#include "settings/filter_lists.hpp"
#include "settings/page_fields.hpp"
#include "settings/settings_dialog.hpp"

namespace settings {
namespace {

// The index is the creation parameter that WM_INITDIALOG stored.
int page_index_of(HWND page) { return static_cast<int>(::GetWindowLongPtrW(page, DWLP_USER)); }

SettingsDialogState* ready_state_of_page(HWND page) {
    SettingsDialogState* state = state_of(::GetParent(page));
    // Null while the frame has no record or its pages are not ready, so the handlers skip all
    // state work during creation.
    return state && state->ready() ? state : nullptr;
}

void update_controls(HWND page, int index) {
    if (const SettingsDialogState* state = ready_state_of_page(page)) {
        DialogControls controls = DialogControls::of(state->pages);
        // Once ready, every page is reachable, so one page's rules can read or change another
        // page's controls.
        update_page_controls(controls, index);
    } else {
        // Before the frame is ready, only this page's own controls are updated.
        DialogControls controls = DialogControls::single(page, index);
        update_page_controls(controls, index);
    }
}

void on_notify(HWND page, const NMHDR& header) {
    const FilterListSpec* spec = filter_list_of_page(page_index_of(page));
    SettingsDialogState* state = ready_state_of_page(page);
    // Only item changes of this page's own filter list, with a ready state, go further.
    if (!spec || !state || header.idFrom != static_cast<UINT_PTR>(spec->list) || header.code != LVN_ITEMCHANGED)
        return;
    const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
    if ((change.uChanged & LVIF_STATE) == 0) return;
    // Only a flip of the selected bit reloads the row fields. A change that arrives while
    // `adding_row` is set is ignored.
    if (((change.uOldState ^ change.uNewState) & LVIS_SELECTED) == 0 || state->adding_row) return;
    load_selected_row(*state, *spec);
}

bool is_row_edit(const FilterListSpec& spec, int id, UINT code) {
    // Notification code 0 is BN_CLICKED, so a click on the row's check box counts as a row edit.
    if (code == 0) return id == spec.check_box;
    // The action combo is a row field only on the format filter page.
    if (code == CBN_SELCHANGE) return id == IDC_FORMAT_ACTION && spec.list == format_list_spec.list;
    if (code == EN_CHANGE) {
        for (int edit : spec.edits)
            if (edit == id) return true;
    }
    return false;
}

INT_PTR on_command(HWND page, int id, UINT code) {
    const int index = page_index_of(page);
    const FilterListSpec* spec = filter_list_of_page(index);
    if (SettingsDialogState* state = ready_state_of_page(page); spec && state) {
        if (code == 0 && id == spec->add_button) {
            add_filter_row(*state, *spec);
            return TRUE;
        }
        if (code == 0 && id == spec->delete_button) {
            delete_selected_row(*state, *spec);
            return TRUE;
        }
        if (is_row_edit(*spec, id, code)) {
            store_row_edit(*state, index, spec->list, id);
            return TRUE;
        }
    }
    // Commands that are not row commands still refresh enabling and live texts after clicks and
    // text changes. FALSE leaves them to the default dialog handling.
    if (code == 0 || code == EN_CHANGE) update_controls(page, index);
    return FALSE;
}

INT_PTR handle_page_message(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG:
        ::SetWindowLongPtrW(page, DWLP_USER, lparam);
        return FALSE;
    case WM_NOTIFY:
        on_notify(page, *reinterpret_cast<const NMHDR*>(lparam));
        return FALSE;
    case WM_COMMAND:
        return on_command(page, LOWORD(wparam), HIWORD(wparam));
    default:
        return FALSE;
    }
}

}  // namespace

INT_PTR CALLBACK page_dialog_proc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
    INT_PTR result = FALSE;
    // If run_window_guarded reports failure, the message reads as unhandled.
    if (!app::run_window_guarded([&] { result = handle_page_message(page, message, wparam, lparam); })) return FALSE;
    return result;
}

}  // namespace settings
