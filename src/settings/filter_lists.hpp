#pragma once

#include <string>
#include <vector>

#include <windows.h>

#include "settings/dialog_state.hpp"
#include "settings/field_tables.hpp"

// The editable lists of format and window filters: a report list, an add
// and a delete button, and fields below that always show the selected row.
namespace settings {

void insert_list_row(HWND list, int index, const std::vector<std::string>& cells);

// Splits the list's client width among its columns.
void set_column_widths(HWND list, const FilterListSpec& spec);

// Columns, rows and empty fields, when the dialog opens.
void set_up_filter_list(SettingsDialogState& state, const FilterListSpec& spec);

// The selected row into the fields; with no row the fields are cleared and
// disabled.
void load_selected_row(SettingsDialogState& state, const FilterListSpec& spec);

// One field of the selected row changed: into the row and its cells.
void store_row_edit(SettingsDialogState& state, int page_index, int list_id, int control_id);

void add_filter_row(SettingsDialogState& state, const FilterListSpec& spec);
void delete_selected_row(SettingsDialogState& state, const FilterListSpec& spec);

// Selects and focuses a list item and scrolls it into view.
void select_list_row(HWND list, int index);

// The number of working rows of a list.
size_t filter_row_count(const SettingsDialogState& state, const FilterListSpec& spec);

}  // namespace settings
