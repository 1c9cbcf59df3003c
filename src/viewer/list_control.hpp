#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>
#include <commctrl.h>

#include "viewer/viewer_state.hpp"

// The virtual, owner-drawn list (101): it holds only a row count; drawing
// and text requests read the model's rows by index.
namespace viewer {

// Gives the list new rows, keeping the selected entry selected wherever it
// went (see row_to_select); returns the entry it selected. The preview is
// the caller's to refresh. A reset selects `reset_row` (by default the first
// row) when the selected entry is not among the new rows.
std::optional<EntryId> refresh_list(HWND window, ListRows rows, bool reset, std::optional<size_t> reset_row = 0);

// Gives the list a search's answer that selects its own row (`pick`, none
// for no row) whatever was selected: see answer_pick. The entry the user
// chose stays their choice while it is among the rows.
std::optional<EntryId> refresh_list_picked(HWND window, ListRows rows, std::optional<size_t> pick);

// A selection change that the list tells of: the user's choice unless the
// list is being given new rows.
void note_list_choice(HWND window, ViewerState& state);

// WM_DRAWITEM for a row: icon or thumbnail, bold title, grey information line.
void draw_list_row(ViewerState& state, const DRAWITEMSTRUCT& item);

// The row's loaded thumbnail blended centred into the icon square at (x, y),
// else the icon of its kind (folder rows: the folder icon). Whether the row
// has a thumbnail that was never asked for.
bool draw_row_picture(ViewerState& state, const ListRow& row, HDC dc, int x, int y);

// LVN_GETDISPINFOW: "{title}、{information}", cut to the caller's buffer.
void list_display_text(ViewerState& state, NMLVDISPINFOW& info);

// Forces the row height of the current metrics on the list.
void set_list_row_height(HWND window);

// The first selected row's key; none when nothing is selected.
std::optional<RowKey> selected_row_key(HWND window, ViewerState& state);

// Selection and focus of one row (or of all, index -1).
void set_row_state(HWND list, int index, UINT state);

// The text as a row shows it: tabs become spacing (drawn, a tab is a box,
// and tab expansion cannot be had with an ellipsis).
std::wstring display_line(std::string_view text);

// Single line, vertically centred, no prefixes, ellipsis at the end.
void draw_text(HDC dc, std::string_view text, RECT rect);

// The current time as seconds since 1970; 0 before it.
double now_seconds();

}  // namespace viewer
