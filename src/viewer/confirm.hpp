#pragma once

#include <string_view>

#include <windows.h>

#include "viewer/viewer_state.hpp"

// The viewer's confirmations and its About box: task dialogs shown one at a
// time, refused while a menu, another dialog or a folder-name edit is open.
namespace viewer {

// True only when the user chose "削除"; a refusal or a failed dialog is no.
bool confirm(HWND window, ViewerState& state, std::string_view title, std::string_view text);

// Asks before a pinned folder is deleted with everything in it, then hands
// the deletion to the application.
void confirm_folder_delete(HWND window, ViewerState& state, const EntryId& folder);

void show_about(HWND window, ViewerState& state);

}  // namespace viewer
