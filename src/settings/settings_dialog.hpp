#pragma once

#include <expected>

#include <windows.h>

#include "config/config.hpp"
#include "settings/apply_result.hpp"
#include "settings/dialog_state.hpp"
#include "win/system_error.hpp"

// The modeless settings dialog: a frame with a tab control, a status line,
// OK and キャンセル, and six pages shown one at a time.
namespace settings {

// Makes and shows the dialog over `owner` with `initial` in its pages. At
// most one should exist; the caller keeps it and passes its messages through
// `pre_translate_settings_message`. A dialog that cannot be made whole is
// destroyed again: the failure of the system, or E_FAIL.
std::expected<HWND, win::SystemError> open_settings_dialog(HWND owner, const config::Config& initial,
                                                           SettingsHost host);

// The dialog of this thread that finished opening, or null.
HWND current_settings_dialog();

// Makes page `index` (0 to 5) the selected tab and the only visible page.
void select_page(HWND dialog, int index);

// Puts every page into the tab control's display area.
void layout_pages(HWND dialog, const std::vector<HWND>& pages);

// キャンセル, Esc and the close button: closes the dialog by a posted
// message; while an apply runs, once it has returned.
void cancel_settings(HWND dialog);

// Closes after OK (or after an apply during which a close was asked for).
void post_close_request(HWND dialog, SettingsDialogState& state);

// The program is ending: the dialog hides and from now on ignores closes
// and OK until the application destroys it.
void begin_settings_shutdown(HWND dialog);

// Whether `begin_settings_shutdown` has run for the dialog.
bool is_settings_shutting_down(HWND dialog);

INT_PTR CALLBACK settings_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK page_dialog_proc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace settings
