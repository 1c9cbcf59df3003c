#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ops/op_request.hpp"
#include "store/pinned_tree.hpp"
#include "tools/text_tools.hpp"
#include "viewer/view_rows.hpp"

// What the viewer hands the application for its rows, menus and folder
// edits, and the facts it gets back for its menus.
namespace viewer {

using ops::PinnedFolderRef;
using ops::PinnedPosition;

// What the viewer asks for one list row.
namespace list_action {
struct Send {};
struct SendTextOnly {};
struct PinInto {
    PinnedFolderRef folder;
};
struct MoveInto {
    PinnedFolderRef folder;
};
struct MoveTo {
    PinnedPosition position;
};
struct MoveUpDown {
    uint8_t direction = 0;  // 0 up, 1 down
};
struct OpenImage {};
struct ExportImage {};
struct ConvertText {
    text::TextTool tool = text::TextTool::Lowercase;
};
struct Delete {};
struct Rename {};
}  // namespace list_action

using ListAction = std::variant<list_action::Send, list_action::SendTextOnly, list_action::PinInto,
                                list_action::MoveInto, list_action::MoveTo, list_action::MoveUpDown,
                                list_action::OpenImage, list_action::ExportImage, list_action::ConvertText,
                                list_action::Delete, list_action::Rename>;

// The menu bar's commands that the application carries out.
enum class ViewerMenuCommand : uint8_t { ClearHistory = 0, ClearClipboard = 1, DataCheck = 2, ToggleAlwaysOnTop = 3 };

// The outcome of a folder edit in the tree.
namespace folder_edit {
struct Delete {
    EntryId folder;
};
struct Create {
    std::string name;
    PinnedFolderRef parent;
};
struct Rename {
    std::string name;
    EntryId folder;
};
}  // namespace folder_edit
using FolderEdit = std::variant<folder_edit::Delete, folder_edit::Create, folder_edit::Rename>;

// Facts about one list row for its context menu.
struct RowMenuInfo {
    std::vector<store::DestinationRow> targets;
    uint8_t can_move_up = 2;  // 2 no reordering offered, 0 first among its siblings, 1 can move up
    uint8_t can_move_down = 0;
    bool is_folder_row = false;
    bool is_history_row = false;
    bool is_image = false;
    bool is_text = false;
    bool has_text_and_more = false;
    uint8_t location = 2;  // 0 the pinned top level, 1 the folder location_id, 2 not pinned
    EntryId location_id;
};

// Facts about one tree node for its context menu.
namespace node_menu_info {
struct HistoryRoot {};
struct PinnedRoot {};
struct PinnedFolder {
    std::string name;
    EntryId id;
    uint64_t items = 0;    // anywhere below it
    uint64_t folders = 0;  // anywhere below it, itself not counted
};
}  // namespace node_menu_info
using NodeMenuInfo = std::variant<node_menu_info::HistoryRoot, node_menu_info::PinnedRoot, node_menu_info::PinnedFolder>;

}  // namespace viewer
