/*
 * Builds the viewer's menus as plain values and maps a chosen command id back to what it asks for,
 * so each plan and its decoder must agree. list_menu_plan picks a folder-row or item-row plan from
 * RowMenuInfo, and tree_menu_plan picks by the kind of tree node. list_menu_action and
 * tree_menu_command decode ids, repeating for several of them the conditions under which the plan
 * offers them. Folder targets and text tools take ids from a base plus an index, and the decoder
 * subtracts the base again.
 */
#include "viewer/menu_plan.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "ui/menu_mnemonic.hpp"

namespace viewer {

namespace {

// The kind stays Item from MenuPlanItem's default; callers set checked and guides afterwards where
// needed.
MenuPlanItem item(uint32_t id, std::string label, bool grayed = false) {
    MenuPlanItem made;
    made.id = id;
    made.label = std::move(label);
    made.grayed = grayed;
    return made;
}

MenuPlanItem separator() {
    MenuPlanItem made;
    made.kind = MenuPlanKind::Separator;
    return made;
}

MenuPlanItem submenu(std::string label, std::vector<MenuPlanItem> children) {
    MenuPlanItem made;
    made.kind = MenuPlanKind::Submenu;
    made.label = std::move(label);
    made.children = std::move(children);
    return made;
}

// A target with no folder stands for the top level, and location 1 compares folder ids; location 2
// reaches the default, so pinning submenus grey no target.
bool is_current_place(const store::DestinationRow& target, uint8_t location, const EntryId& location_id) {
    switch (location) {
    case 0: return !target.folder;
    case 1: return target.folder && *target.folder == location_id;
    default: return false;
    }
}

// In the order of the text tools.
constexpr std::array<std::string_view, 8> kTextToolLabels = {
    "小文字に変換", "大文字に変換", "引用", "引用解除",
    "テキスト整形（折り返し）", "テキストの挟み込み", "改行の除去", "全角英数記号を半角に変換",
};

// The ids run upward from kListTextToolFirst, so the fourth label gets 103; list_menu_action
// subtracts the base to get the tool back, so a label's position must match its tool's number.
std::vector<MenuPlanItem> text_tool_items() {
    std::vector<MenuPlanItem> items;
    for (uint32_t i = 0; i < kTextToolLabels.size(); ++i)
        items.push_back(item(kListTextToolFirst + i, std::string(kTextToolLabels[i])));
    return items;
}

// At location 2 the targets serve pinning rather than moving (see list_menu_action), so no move
// submenu is built there.
bool offers_move_submenu(const RowMenuInfo& info) { return info.location != 2 && info.targets.size() > 1; }

void append_move_submenu(MenuPlan& plan, const RowMenuInfo& info) {
    if (offers_move_submenu(info))
        plan.push_back(submenu("移動", folder_target_items(info.targets, info.location, info.location_id)));
}

// A folder row always offers rename and delete, and its send command is labelled as opening.
MenuPlan folder_row_plan(const RowMenuInfo& info) {
    MenuPlan plan;
    plan.push_back(item(kListSend, "開く"));
    append_move_submenu(plan, info);
    append_move_items(plan, info.can_move_up, info.can_move_down);
    plan.push_back(item(kListRename, "名前の変更..."));
    plan.push_back(item(kListDelete, "削除..."));
    return plan;
}

MenuPlan item_row_plan(const RowMenuInfo& info) {
    MenuPlan plan;
    plan.push_back(item(kListSend, "クリップボードへ送る"));
    if (info.has_text_and_more) plan.push_back(item(kListSendTextOnly, "テキストだけで送る"));
    // With one target or none, a single item pins at the top level instead of a submenu.
    if (info.is_history_row) {
        // Pinning never greys a target: a history entry is in no folder yet.
        if (info.targets.size() > 1) plan.push_back(submenu("ピン留めに追加", folder_target_items(info.targets, 2, {})));
        else plan.push_back(item(kListPinTopLevel, "ピン留めに追加"));
    }
    append_move_submenu(plan, info);
    append_move_items(plan, info.can_move_up, info.can_move_down);
    // At location 2 rename is left out for item rows, and list_menu_action refuses it there too.
    if (info.location != 2) plan.push_back(item(kListRename, "名前の変更..."));
    if (info.is_image) {
        plan.push_back(item(kListOpenImage, "画像を関連付けで開く"));
        plan.push_back(item(kListExportImage, "画像を書き出してフォルダで表示"));
    }
    if (info.is_text) plan.push_back(submenu("テキスト変換", text_tool_items()));
    plan.push_back(item(kListDelete, "削除"));
    return plan;
}

}  // namespace

std::vector<MenuPlanItem> folder_target_items(const std::vector<store::DestinationRow>& targets, uint8_t location,
                                              const EntryId& location_id) {
    std::vector<MenuPlanItem> items;
    // Targets past kMaxFolderTargets are left out so that no id passes 16 bits: the last shown
    // index, 64535, gets id 65535.
    const size_t shown = std::min(targets.size(), kMaxFolderTargets);
    items.reserve(shown);
    for (size_t i = 0; i < shown; ++i) {
        const auto& target = targets[i];
        // The target is greyed when is_current_place finds the row already there.
        MenuPlanItem made = item(kListFolderTargetFirst + static_cast<uint32_t>(i), ui::escape_menu_label(target.label),
                                 is_current_place(target, location, location_id));
        made.guides = target.guides;
        items.push_back(std::move(made));
    }
    return items;
}

// can_move_up works three ways: 2 shows neither item, 0 greys Up, 1 enables it; can_move_down only
// greys or enables Down.
void append_move_items(MenuPlan& plan, uint8_t can_move_up, uint8_t can_move_down) {
    if (can_move_up == 2) return;
    plan.push_back(item(kListMoveUp, "上へ", can_move_up == 0));
    plan.push_back(item(kListMoveDown, "下へ", can_move_down == 0));
}

MenuPlan list_menu_plan(const RowMenuInfo& info) {
    return info.is_folder_row ? folder_row_plan(info) : item_row_plan(info);
}

std::optional<ListAction> list_menu_action(uint32_t id, const RowMenuInfo& info) {
    // Fixed ids come first; the text-tool range (100 to 107) is tested before the folder targets,
    // which start at 1000.
    switch (id) {
    case kListSend: return list_action::Send{};
    case kListPinTopLevel: return list_action::PinInto{std::nullopt};
    case kListOpenImage: return list_action::OpenImage{};
    case kListDelete: return list_action::Delete{};
    case kListRename:
        if (info.location != 2 || info.is_folder_row) return list_action::Rename{};
        return std::nullopt;
    case kListExportImage: return list_action::ExportImage{};
    case kListMoveUp:
        if (info.can_move_up == 1) return list_action::MoveUpDown{0};
        return std::nullopt;
    case kListMoveDown:
        // Down repeats the rule of append_move_items: with can_move_up 2 no Down item was shown,
        // even when can_move_down is 1.
        if (info.can_move_up != 2 && info.can_move_down == 1) return list_action::MoveUpDown{1};
        return std::nullopt;
    case kListSendTextOnly:
        if (info.has_text_and_more) return list_action::SendTextOnly{};
        return std::nullopt;
    default:
        break;
    }
    if (id >= kListTextToolFirst && id < kListTextToolFirst + kTextToolLabels.size())
        return list_action::ConvertText{static_cast<text::TextTool>(id - kListTextToolFirst)};
    if (id >= kListFolderTargetFirst) {
        // For example, id 1003 gives index 3; an index beyond the row's targets or beyond what
        // folder_target_items shows was never offered and yields none.
        const size_t index = id - kListFolderTargetFirst;
        if (index >= info.targets.size() || index >= kMaxFolderTargets) return std::nullopt;
        const PinnedFolderRef folder = info.targets[index].folder;
        // The same target ids mean moving at locations 0 and 1 and pinning at location 2, as the
        // plan built a move or a pin submenu.
        if (info.location != 2) return list_action::MoveInto{folder};
        return list_action::PinInto{folder};
    }
    return std::nullopt;
}

// The history root offers only clearing and the pinned root only folder creation; any other node
// gets create, rename and delete, with a separator before delete.
MenuPlan tree_menu_plan(const NodeMenuInfo& info) {
    if (std::holds_alternative<node_menu_info::HistoryRoot>(info)) return {item(kTreeClearHistory, "履歴のクリア...")};
    if (std::holds_alternative<node_menu_info::PinnedRoot>(info)) return {item(kTreeCreateFolder, "フォルダの作成")};
    return {item(kTreeCreateFolder, "フォルダの作成"), item(kTreeRenameFolder, "名前の変更"), separator(),
            item(kTreeDeleteFolder, "削除...")};
}

// Create is accepted for any node but the history root, rename and delete only for a pinned
// folder; any other id yields none.
std::optional<TreeMenuCommand> tree_menu_command(uint32_t id, const NodeMenuInfo& info) {
    const bool history = std::holds_alternative<node_menu_info::HistoryRoot>(info);
    const bool folder = std::holds_alternative<node_menu_info::PinnedFolder>(info);
    switch (id) {
    case kTreeClearHistory:
        if (history) return TreeMenuCommand::ClearHistory;
        break;
    case kTreeDeleteFolder:
        if (folder) return TreeMenuCommand::DeleteFolder;
        break;
    case kTreeCreateFolder:
        if (!history) return TreeMenuCommand::CreateFolder;
        break;
    case kTreeRenameFolder:
        if (folder) return TreeMenuCommand::RenameFolder;
        break;
    default:
        break;
    }
    return std::nullopt;
}

// Only the always-on-top item depends on state: its check mark comes from the argument.
MenuPlan menu_bar_plan(bool always_on_top) {
    MenuPlanItem on_top = item(IDM_ALWAYS_ON_TOP, "最前面に表示(&T)");
    on_top.checked = always_on_top;
    return {
        submenu("ツール(&T)",
                {item(IDM_SETTINGS, "設定(&S)..."), separator(), item(IDM_CLEAR_HISTORY, "履歴のクリア(&H)..."),
                 item(IDM_CLEAR_CLIPBOARD, "クリップボードのクリア(&C)"), item(IDM_DATA_CHECK, "データのチェック(&D)..."),
                 separator(), std::move(on_top)}),
        submenu("ヘルプ(&H)", {item(IDM_ABOUT, "バージョン情報(&A)")}),
    };
}

}  // namespace viewer
