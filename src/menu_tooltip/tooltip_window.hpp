#pragma once

#include <cstdint>
#include <expected>

#include <windows.h>

#include "menu_tooltip/tooltip_content.hpp"
#include "win/system_error.hpp"
#include "win/unique.hpp"

// The tooltip window "TAVIN_MenuTooltip": a picture over the tooltip colour
// and text below it, beside the highlighted item of the pop-up menu. It never
// takes the focus or the mouse.
namespace menu_tooltip {

inline constexpr wchar_t tooltip_class_name[] = L"TAVIN_MenuTooltip";

// The status-bar font of the non-client metrics at a DPI, else the stock GUI
// font (which is not owned).
struct TooltipFont {
    win::UniqueFont owned;
    HFONT font = nullptr;
};
TooltipFont tooltip_font(uint32_t dpi);

// A hidden tooltip window, owned by the caller. `owner` (the menu's owner)
// keeps it off a taskbar that lists every window without one, as Wine's does.
std::expected<HWND, win::SystemError> create_tooltip_window(HWND owner);

// Shows the content right of the item (screen coordinates), or left of it
// where the right has no room, at the item's monitor's DPI. False when there
// is nothing to show.
bool show_tooltip(HWND tooltip, const TooltipContent& content, const RECT& item);

}  // namespace menu_tooltip
