#pragma once

// The viewer's menus as plain values: what each menu holds for a row, a tree
// node or the window, and what a chosen command id means. The Windows layer
// (viewer_menus.hpp) turns a plan into owner-drawn items one to one.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "viewer/host_types.hpp"

namespace viewer {

enum class MenuPlanKind : uint8_t { Item, Separator, Submenu };

struct MenuPlanItem {
    MenuPlanKind kind = MenuPlanKind::Item;
    uint32_t id = 0;    // items only
    std::string label;  // "&" marks the mnemonic; names from the user come escaped
    bool grayed = false;
    bool checked = false;
    std::vector<uint8_t> guides;          // tree-line marks of a destination folder
    std::vector<MenuPlanItem> children;   // a submenu's items

    friend bool operator==(const MenuPlanItem&, const MenuPlanItem&) = default;
};

using MenuPlan = std::vector<MenuPlanItem>;

// Menu-bar and accelerator commands.
inline constexpr int IDM_SETTINGS = 200;
inline constexpr int IDM_CLEAR_HISTORY = 201;
inline constexpr int IDM_CLEAR_CLIPBOARD = 202;
inline constexpr int IDM_ALWAYS_ON_TOP = 203;
inline constexpr int IDM_ABOUT = 204;
inline constexpr int IDM_FOCUS_SEARCH = 205;
inline constexpr int IDM_DATA_CHECK = 206;
inline constexpr int IDM_MOVE_UP = 207;
inline constexpr int IDM_MOVE_DOWN = 208;

// List context menu ids.
inline constexpr uint32_t kListSend = 1;
inline constexpr uint32_t kListPinTopLevel = 2;
inline constexpr uint32_t kListOpenImage = 3;
inline constexpr uint32_t kListDelete = 4;
inline constexpr uint32_t kListRename = 5;
inline constexpr uint32_t kListExportImage = 6;
inline constexpr uint32_t kListMoveUp = 7;
inline constexpr uint32_t kListMoveDown = 8;
inline constexpr uint32_t kListSendTextOnly = 9;
inline constexpr uint32_t kListTextToolFirst = 100;  // + the tool's number
inline constexpr uint32_t kListFolderTargetFirst = 1000;  // + the target's index
// Command ids are 16 bits wide: targets past this many are left out.
inline constexpr size_t kMaxFolderTargets = 65536 - kListFolderTargetFirst;

// Tree context menu ids.
inline constexpr uint32_t kTreeClearHistory = 1;
inline constexpr uint32_t kTreeDeleteFolder = 2;
inline constexpr uint32_t kTreeCreateFolder = 3;
inline constexpr uint32_t kTreeRenameFolder = 4;

// One folder target per item, ids from kListFolderTargetFirst, the row's
// current place greyed: the folder `location_id` for location 1, the top
// level for location 0, nothing for location 2.
std::vector<MenuPlanItem> folder_target_items(const std::vector<store::DestinationRow>& targets, uint8_t location,
                                              const EntryId& location_id);

// "上へ" and "下へ", greyed where the row cannot go; nothing when the row
// offers no reordering (can_move_up 2).
void append_move_items(MenuPlan& plan, uint8_t can_move_up, uint8_t can_move_down);

MenuPlan list_menu_plan(const RowMenuInfo& info);

// What a chosen id of the list menu asks for; none for ids the menu did not
// offer.
std::optional<ListAction> list_menu_action(uint32_t id, const RowMenuInfo& info);

MenuPlan tree_menu_plan(const NodeMenuInfo& info);

enum class TreeMenuCommand : uint8_t { ClearHistory, DeleteFolder, CreateFolder, RenameFolder };

// What a chosen id of the tree menu asks for; none for ids that the node's
// menu did not offer.
std::optional<TreeMenuCommand> tree_menu_command(uint32_t id, const NodeMenuInfo& info);

// The menu bar: each top-level entry is a drop-down (kind Submenu) whose own
// label Windows draws as plain text.
MenuPlan menu_bar_plan(bool always_on_top);

}  // namespace viewer
