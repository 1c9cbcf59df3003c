#pragma once

#include <expected>
#include <optional>
#include <string>

#include <windows.h>

#include "viewer/viewer_state.hpp"
#include "win/system_error.hpp"

// What the viewer's keys, notifications and private messages do.
namespace viewer {

// The viewer's timers.
inline constexpr UINT_PTR TIMER_SEARCH_DELAY = 1;
inline constexpr UINT_PTR TIMER_LIST_REDRAW = 2;
inline constexpr UINT_PTR TIMER_DISMISS_MODALS = 3;
inline constexpr UINT_PTR TIMER_PREVIEW_LAYOUT = 4;
inline constexpr UINT_PTR TIMER_PREVIEW_FILL = 5;
inline constexpr UINT_PTR TIMER_SEARCH_PREPARE = 6;

inline constexpr UINT kSearchDelayMs = 150;
inline constexpr UINT kListRedrawMs = 30000;

// Posts WM_APP_WAKE to the viewer.
std::expected<void, win::SystemError> post_refresh(HWND window);

std::expected<void, win::SystemError> kill_timer(HWND window, UINT_PTR id);

// The search box's text; unpaired surrogates become U+FFFD.
std::string read_search_text(HWND search_box);

std::expected<void, win::SystemError> clear_window_text(HWND window);

// The search box focused with its text selected.
void focus_search(HWND window);

bool list_has_focus(HWND window);

// Enter or a double click: a folder row opens its folder in the tree (after
// this message), any other row goes to the application.
void activate_row(HWND window, ViewerState& state, const RowKey& key);

// Delete: a folder row after a confirmation, any other row at once.
void delete_rows(HWND window, ViewerState& state, const RowKey& key);

// Alt+Up / Alt+Down on a pinned row of the focused list.
void move_selected_row(HWND window, ViewerState& state, bool down);

// Selects the pinned folder's node in the tree (which then shows it).
void open_folder_row(HWND window, ViewerState& state, const EntryId& id);

// Any number of selection changes before the message arrives make one
// preview refresh.
void post_refresh_preview(HWND window, ViewerState& state);
void on_refresh_preview(HWND window, ViewerState& state);
// The preview of the row the list selects now, without drawing it.
void refresh_selected_preview(HWND window, ViewerState& state);

// Enter and Esc during a folder label edit; false when no edit is under way.
bool label_edit_command(HWND window, uint8_t label_edit_state, bool cancel);

// Whether one of the viewer's menus or dialogs is open or about to open.
bool menu_or_dialog_open(const ViewerState& state);

// Whether a menu, a dialog or a folder-name edit is in the way.
bool busy_with_modal(const ViewerState& state);

}  // namespace viewer
