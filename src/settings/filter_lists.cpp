/*
 * Keeps the two report lists in step with the working rows in SettingsDialogState: format_rows or
 * window_rows hold the data, the list-view shows their cells, and the list's selection picks which
 * row the fields below show. set_up_filter_list builds columns and rows when the dialog opens.
 * load_selected_row copies the selected row into the fields, store_row_edit copies one field back
 * and redraws that row's cells, and add_filter_row and delete_selected_row change vector and list
 * together so list index equals row index. The loading_row and adding_row flags make
 * store_row_edit ignore field changes made by this code itself.
 */
#include "settings/filter_lists.hpp"

#include <commctrl.h>

#include "settings/column_widths.hpp"
#include "settings/dialog_controls.hpp"
#include "settings/dialog_ids.h"
#include "settings/number_text.hpp"
#include "utf/wide.hpp"

namespace settings {
namespace {

// The specs are told apart by list ID alone; any spec other than format_list_spec is treated as
// the window list.
bool is_format_list(const FilterListSpec& spec) { return spec.list == format_list_spec.list; }

HWND list_of(const SettingsDialogState& state, const FilterListSpec& spec) {
    HWND page = page_of(state, spec.page);
    return page ? ::GetDlgItem(page, spec.list) : nullptr;
}

// i must be below the size of the matching vector, which operator[] does not check.
std::vector<std::string> row_cells(const SettingsDialogState& state, const FilterListSpec& spec, size_t i) {
    return is_format_list(spec) ? format_filter_row_cells(state.format_rows[i])
                                : window_filter_row_cells(state.window_rows[i]);
}

// Searching from -1 finds the first selected item; the result is -1 when nothing is selected.
int selected_row(HWND list) {
    return static_cast<int>(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// Only the bits in mask change. An index of -1 applies the change to every item, which
// delete_selected_row uses to clear the selection.
void set_item_state(HWND list, int index, UINT state, UINT mask) {
    LVITEMW item{};
    item.stateMask = mask;
    item.state = state;
    ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

// The wide string must outlive the SendMessageW call, which reads pszText synchronously.
void set_cell(HWND list, int index, int column, const std::string& text) {
    const std::wstring wide = utf::widen(text);
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = const_cast<wchar_t*>(wide.c_str());
    ::SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

}  // namespace

size_t filter_row_count(const SettingsDialogState& state, const FilterListSpec& spec) {
    return is_format_list(spec) ? state.format_rows.size() : state.window_rows.size();
}

// Inserts the item with the first cell's text, then set_cell writes every cell, column 0 included.
// An empty cells vector inserts an item with empty text and no further cells.
void insert_list_row(HWND list, int index, const std::vector<std::string>& cells) {
    const std::wstring first = cells.empty() ? std::wstring() : utf::widen(cells.front());
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = index;
    item.pszText = const_cast<wchar_t*>(first.c_str());
    ::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    for (size_t i = 0; i < cells.size(); ++i) set_cell(list, index, static_cast<int>(i), cells[i]);
}

// If GetClientRect fails, the columns keep the widths they already had.
void set_column_widths(HWND list, const FilterListSpec& spec) {
    RECT client{};
    if (!::GetClientRect(list, &client)) return;
    const std::vector<int> widths = column_widths(client.right - client.left, spec.columns);
    for (size_t i = 0; i < widths.size(); ++i)
        ::SendMessageW(list, LVM_SETCOLUMNWIDTH, i, MAKELPARAM(widths[i], 0));
}

void select_list_row(HWND list, int index) {
    set_item_state(list, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ::SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
}

// Does nothing when the list cannot be found, for example while the state is not ready.
void set_up_filter_list(SettingsDialogState& state, const FilterListSpec& spec) {
    HWND list = list_of(state, spec);
    if (!list) return;
    ::SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    for (size_t i = 0; i < spec.columns.size(); ++i) {
        const std::wstring header = utf::widen(spec.columns[i].text);
        LVCOLUMNW column{};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
        column.fmt = LVCFMT_LEFT;
        // set_column_widths replaces this width once all columns exist, using the list's client
        // width.
        column.cx = 50;
        column.pszText = const_cast<wchar_t*>(header.c_str());
        ::SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
    set_column_widths(list, spec);
    // Rows are inserted in vector order so list item i is row i, which the other functions here
    // rely on.
    for (size_t i = 0; i < filter_row_count(state, spec); ++i)
        insert_list_row(list, static_cast<int>(i), row_cells(state, spec, i));
    // With no item selected this shows a default row and disables the fields.
    load_selected_row(state, spec);
}

void load_selected_row(SettingsDialogState& state, const FilterListSpec& spec) {
    HWND page = page_of(state, spec.page);
    HWND list = list_of(state, spec);
    if (!page || !list) return;
    const int index = selected_row(list);
    // An index outside the vector is treated like no selection, so the fields show a
    // default-constructed row.
    const bool selected = index >= 0 && static_cast<size_t>(index) < filter_row_count(state, spec);
    const auto i = static_cast<size_t>(index);

    // store_row_edit returns early while this is set, so the field changes made below do not write
    // back into the row.
    state.loading_row = true;
    if (is_format_list(spec)) {
        // A copy, not a reference. With no selection the defaults give an empty name and limit and
        // select "Add" in the combo.
        const FormatFilterRow row = selected ? state.format_rows[i] : FormatFilterRow{};
        set_item_text(page, IDC_FORMAT_NAME, row.format_name);
        ::SendDlgItemMessageW(page, IDC_FORMAT_ACTION, CB_SETCURSEL, row.action == config::FilterAction::Add ? 0 : 1, 0);
        ::CheckDlgButton(page, IDC_FORMAT_SAVE, row.save ? BST_CHECKED : BST_UNCHECKED);
        set_item_text(page, IDC_FORMAT_LIMIT, row.limit_text);
        set_item_text(page, IDC_FORMAT_LIMIT_SIZE, format_size_text(row.limit_text));
    } else {
        const config::WindowFilter row = selected ? state.window_rows[i] : config::WindowFilter{};
        set_item_text(page, IDC_WINDOW_TITLE, row.title);
        set_item_text(page, IDC_WINDOW_CLASS, row.class_name);
        ::CheckDlgButton(page, IDC_WINDOW_IGNORE, row.ignore ? BST_CHECKED : BST_UNCHECKED);
    }
    // The fields and the delete button are enabled only while a valid row is selected.
    for (int id : spec.edits) enable_item_with_label(page, id, selected);
    enable_item_with_label(page, spec.delete_button, selected);
    state.loading_row = false;
}

void store_row_edit(SettingsDialogState& state, int page_index, int list_id, int control_id) {
    // Either flag means the field change came from this file's own code, not from the user.
    if (state.loading_row || state.adding_row) return;
    const FilterListSpec* spec = filter_list_of_page(page_index);
    HWND page = page_of(state, page_index);
    // Only the list that belongs to the given page's spec is accepted; any other list ID is
    // ignored.
    if (!spec || spec->list != list_id || !page) return;
    HWND list = ::GetDlgItem(page, list_id);
    if (!list) return;
    const int index = selected_row(list);
    if (index < 0 || static_cast<size_t>(index) >= filter_row_count(state, *spec)) return;
    const auto i = static_cast<size_t>(index);

    std::vector<std::string> cells;
    if (is_format_list(*spec)) {
        FormatFilterRow& row = state.format_rows[i];
        switch (control_id) {
        case IDC_FORMAT_NAME: row.format_name = get_item_text(page, IDC_FORMAT_NAME); break;
        case IDC_FORMAT_ACTION:
            // Index 0 gives Add and any higher index gives Ignore; CB_ERR (-1) with no selection
            // also gives Add.
            row.action = ::SendDlgItemMessageW(page, IDC_FORMAT_ACTION, CB_GETCURSEL, 0, 0) > 0
                             ? config::FilterAction::Ignore
                             : config::FilterAction::Add;
            break;
        case IDC_FORMAT_SAVE: row.save = item_checked(page, IDC_FORMAT_SAVE); break;
        case IDC_FORMAT_LIMIT: row.limit_text = get_item_text(page, IDC_FORMAT_LIMIT); break;
        // A control that is not one of the row's fields leaves both the row and the cells
        // untouched.
        default: return;
        }
        cells = format_filter_row_cells(row);
    } else {
        config::WindowFilter& row = state.window_rows[i];
        switch (control_id) {
        case IDC_WINDOW_TITLE: row.title = get_item_text(page, IDC_WINDOW_TITLE); break;
        case IDC_WINDOW_CLASS: row.class_name = get_item_text(page, IDC_WINDOW_CLASS); break;
        case IDC_WINDOW_IGNORE: row.ignore = item_checked(page, IDC_WINDOW_IGNORE); break;
        default: return;
        }
        cells = window_filter_row_cells(row);
    }
    // Every cell is rewritten because the cells are rebuilt from the whole row.
    for (size_t column = 0; column < cells.size(); ++column) set_cell(list, index, static_cast<int>(column), cells[column]);
    // The size text beside the limit is refreshed from the edit's current text on each change to
    // the limit.
    if (control_id == IDC_FORMAT_LIMIT)
        set_item_text(page, IDC_FORMAT_LIMIT_SIZE, format_size_text(get_item_text(page, IDC_FORMAT_LIMIT)));
}

// Appends the row to the vector and inserts it into the list at the same index, count - 1.
// adding_row covers the insert and the selection; load_selected_row runs after the flag is cleared
// and sets loading_row itself.
void add_filter_row(SettingsDialogState& state, const FilterListSpec& spec) {
    HWND page = page_of(state, spec.page);
    HWND list = list_of(state, spec);
    if (!list) return;
    state.adding_row = true;
    std::vector<std::string> cells;
    if (is_format_list(spec)) {
        state.format_rows.push_back(new_format_row());
        cells = format_filter_row_cells(state.format_rows.back());
    } else {
        state.window_rows.push_back(new_window_row());
        cells = window_filter_row_cells(state.window_rows.back());
    }
    const int index = static_cast<int>(filter_row_count(state, spec)) - 1;
    insert_list_row(list, index, cells);
    select_list_row(list, index);
    state.adding_row = false;
    load_selected_row(state, spec);
    // page is non-null here because list_of found the list on it. spec.edits must not be empty,
    // since front() is read.
    if (HWND first = ::GetDlgItem(page, spec.edits.front())) ::SetFocus(first);
}

void delete_selected_row(SettingsDialogState& state, const FilterListSpec& spec) {
    HWND list = list_of(state, spec);
    if (!list) return;
    const int index = selected_row(list);
    if (index < 0 || static_cast<size_t>(index) >= filter_row_count(state, spec)) return;
    // adding_row also covers deletion, so field traffic from the change of selection is not stored
    // into a shifted row.
    state.adding_row = true;
    if (is_format_list(spec)) {
        state.format_rows.erase(state.format_rows.begin() + index);
    } else {
        state.window_rows.erase(state.window_rows.begin() + index);
    }
    ::SendMessageW(list, LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
    // An index of -1 clears the selected and focused bits of every remaining item before one row
    // is reselected.
    set_item_state(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    // The selection moves to the row that took the deleted one's place, or to the new last row.
    // Deleting index 2 of 3 rows leaves 2 rows and selects index 1 (min(2, 1)); deleting the only
    // row leaves nothing selected.
    if (const size_t count = filter_row_count(state, spec); count > 0)
        select_list_row(list, std::min(index, static_cast<int>(count) - 1));
    state.adding_row = false;
    load_selected_row(state, spec);
    ::SetFocus(list);
}

}  // namespace settings
