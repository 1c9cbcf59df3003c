#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hotkey/menu_content.hpp"

// The items of the pop-up menu in the order and with the labels they show,
// made from its content; building the Windows menu only walks this plan.
namespace hotkey {

enum class PlanImage : uint8_t {
    None,
    Entry,   // the entry's thumbnail, else the built-in icon of its kind
    Folder,  // a group or pinned folder
    Pin,     // the pinned submenu
};

struct MenuPlanItem {
    enum class Kind : uint8_t { Entry, Placeholder, Separator, Submenu };
    Kind kind = Kind::Entry;
    std::string label;  // as shown: number prefix, ampersands doubled
    uint32_t id = 0;    // an entry's index in the content + 1; 0 for all else
    PlanImage image = PlanImage::None;
    std::vector<MenuPlanItem> children;  // of a submenu
    friend bool operator==(const MenuPlanItem&, const MenuPlanItem&) = default;
};

inline constexpr std::string_view kNoHistoryLabel = "（履歴なし）";
inline constexpr std::string_view kNoPinnedLabel = "（ピン留めなし）";
inline constexpr std::string_view kEmptyFolderLabel = "（空）";
inline constexpr std::string_view kPinnedSubmenuLabel = "ピン留め(&P)";

// The top level of the menu for the content's kind.
std::vector<MenuPlanItem> plan_popup_menu(const PopupMenuContent& content);

// How many presses of the Down key highlight the first entry at the top
// level, past the pinned submenu and folders that may come before it, so that
// Enter alone pastes an entry: the first item when the top level has no
// entry, 0 for an empty menu. Separators are passed over by the menu itself.
uint32_t downs_to_first_entry(const std::vector<MenuPlanItem>& top);

}  // namespace hotkey
