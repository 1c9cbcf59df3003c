#pragma once

#include <cstdint>
#include <expected>

#include "hotkey/menu_content.hpp"
#include "hotkey/menu_plan.hpp"
#include "ui/owner_draw_menu.hpp"
#include "win/system_error.hpp"

namespace hotkey {

// The owner-drawn pop-up menu for the content at a DPI: entries with their
// thumbnails (else their kind's icon), folders, placeholders and separators
// as the menu's plan gives them. Items and submenus that cannot be appended
// are left out; only a menu that cannot be made at all is an error.
std::expected<ui::MenuRecord, win::SystemError> build_popup_menu(const PopupMenuContent& content, uint32_t dpi);
// The same for the content's plan, made already.
std::expected<ui::MenuRecord, win::SystemError> build_popup_menu(const PopupMenuContent& content,
                                                                 const std::vector<MenuPlanItem>& plan, uint32_t dpi);

}  // namespace hotkey
