#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <windows.h>

#include "viewer/viewer_state.hpp"

// Pinned items and folders shown as list rows get new names through the
// small dialog 300 "名前の変更".
namespace viewer {

// F2 in the list and the list menu's rename command, for pinned rows.
void rename_row(HWND window, ViewerState& state, const RowKey& row);

// The dialog over the viewer, its field filled with the initial text; the
// text when it was confirmed with OK, none otherwise. The viewer's state is
// looked up again afterwards, since the dialog runs a message loop.
std::optional<std::string> run_rename_dialog(HWND window, std::string_view initial);

INT_PTR CALLBACK rename_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

}  // namespace viewer
