#pragma once

#include <optional>

#include <windows.h>

#include "viewer/viewer_state.hpp"

namespace viewer {

// WM_NOTIFY from the tree (100) and the list (101); nothing for codes the
// viewer leaves to the default handling.
std::optional<LRESULT> on_tree_notify(HWND window, ViewerState& state, const NMHDR& header);
std::optional<LRESULT> on_list_notify(HWND window, ViewerState& state, const NMHDR& header);

// WM_COMMAND; nothing for commands left to the default handling.
std::optional<LRESULT> on_viewer_command(HWND window, ViewerState& state, WPARAM wparam, LPARAM lparam);

// WM_TIMER of the viewer's four timers.
void on_viewer_timer(HWND window, ViewerState& state, UINT_PTR id);

}  // namespace viewer
