#pragma once

#include <cstdint>
#include <expected>

#include <windows.h>

#include "ui/owner_draw_menu.hpp"
#include "viewer/menu_plan.hpp"
#include "viewer/viewer_state.hpp"
#include "win/system_error.hpp"

// The viewer's menus made real: plans turned into owner-drawn Windows menus,
// the menu bar kept in the state, and the two context menus with what their
// commands do.
namespace viewer {

// Appends the plan's items to `hmenu`, submenus included. A failed append
// leaves that item out and the rest goes on.
void append_menu_plan(ui::OwnerDrawMenu& menu, HMENU hmenu, const MenuPlan& plan);

// A pop-up menu of the plan at the DPI.
std::expected<ui::MenuRecord, win::SystemError> build_popup_menu(const MenuPlan& plan, uint32_t dpi);

std::expected<ui::MenuRecord, win::SystemError> build_menu_bar(uint32_t dpi, bool always_on_top);

// A new menu bar at the DPI in place of the old one. While a menu or dialog
// is open the bar is only marked stale: the next WM_APP_WAKE rebuilds it. On
// failure the old bar stays.
std::expected<void, win::SystemError> rebuild_menu_bar(HWND window, ViewerState& state, uint32_t dpi);

// WM_APP_WAKE: the bar that a DPI change left stale, rebuilt now.
void rebuild_stale_menu_bar(HWND window, ViewerState& state);

// Takes the bar back from the window and frees it; a bar that the window
// will not give back stays in the state and goes with the window.
void release_menu_bar(ViewerState& state);

// WM_CONTEXTMENU from the list (lParam -1 from the keyboard).
void show_list_menu(HWND window, ViewerState& state, HWND list, LPARAM lparam);

// WM_CONTEXTMENU from the tree (lParam -1 from the keyboard).
void show_tree_menu(HWND window, ViewerState& state, HWND tree, LPARAM lparam);

}  // namespace viewer
