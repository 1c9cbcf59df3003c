#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <vector>

#include "hotkey/menu_content.hpp"
#include "hotkey/menu_plan.hpp"
#include "ui/owner_draw_menu.hpp"
#include "win/system_error.hpp"

namespace hotkey {

// The owner-drawn pop-up menu for the content at a DPI: entries with their
// thumbnails (else their kind's icon), folders, placeholders and separators
// as its plan (plan_popup_menu) gives them. Items and submenus that cannot be appended
// are left out; only a menu that cannot be made at all is an error.
// Thumbnails are read from `data_dir` as their items are made. A submenu's
// items are made when it first opens, from the content, which must
// therefore outlive the menu.
std::expected<ui::MenuRecord, win::SystemError> build_popup_menu(const PopupMenuContent& content,
                                                                 std::vector<MenuPlanItem> plan, uint32_t dpi,
                                                                 const std::filesystem::path& data_dir);

}  // namespace hotkey
