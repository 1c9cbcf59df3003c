#pragma once

// The messages that the owner window of an owner-drawn menu forwards
// while the menu can be shown. Only menu items whose item data is an
// OwnerDrawItem of this program are handled; the rest is left to
// DefWindowProcW (owner-drawn controls send the first two messages too).

#include <optional>

#include <windows.h>

#include "ui/owner_draw_menu.hpp"

namespace ui {

// How labels are measured and drawn: one line, tabs (a copy from a
// spreadsheet) as spacing rather than boxes, "&" as the mnemonic's mark.
inline constexpr UINT kMenuLabelFormat = DT_SINGLELINE | DT_EXPANDTABS;

// The whole forwarding rule: TRUE for a handled WM_MEASUREITEM or
// WM_DRAWITEM, the result of a handled WM_MENUCHAR; none when the message is
// not handled and must go on to DefWindowProcW. WM_INITMENUPOPUP fills a
// submenu that waits for its opening and goes on to the window all the same.
std::optional<LRESULT> handle_menu_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

bool on_measure_menu_item(HWND owner, MEASUREITEMSTRUCT& measure);
bool on_draw_menu_item(const DRAWITEMSTRUCT& draw);

// Draws one item into `rect` of `dc`; `state` holds the ODS_ flags.
void draw_menu_item(const OwnerDrawItem& item, HDC dc, const RECT& rect, UINT state);

// The WM_MENUCHAR answer for a typed UTF-16 unit: MNC_EXECUTE or MNC_SELECT
// with the item's position, 0 (MNC_IGNORE) when no item matches; none when
// the menu has no owner-drawn items to search.
std::optional<LRESULT> on_menu_char(wchar_t typed, HMENU menu);

}  // namespace ui
