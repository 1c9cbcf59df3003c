#pragma once

#include <optional>
#include <string>
#include <vector>

#include <windows.h>
#include <commctrl.h>

#include "viewer/viewer_state.hpp"

// The tree control (100): filled from the model's nodes, each item tied to
// its key by its lParam, an index into the model's key table.
namespace viewer {

// The lParam of an item that has no key (a new folder being named).
inline constexpr LPARAM kNoKeyParam = static_cast<LPARAM>(~static_cast<ULONG_PTR>(0));

// Replaces every item and the key table, selects the item of `selected` and
// drop-highlights the item of the state's drop_highlight. The caller sets
// filling_tree around it when the selection change is the program's own.
void fill_tree(ViewerState& state, HWND tree, const std::vector<TreeNode>& nodes, const NodeKey& selected);

// The history root's label with the state's history_count, in place.
void update_history_root_label(const ViewerState& state, HWND tree);

// The first item whose key equals `key`: the item, its descendants depth
// first, then its next siblings in the same way.
std::optional<HTREEITEM> find_tree_item(ViewerState& state, HWND tree, HTREEITEM first, const NodeKey& key);
std::optional<HTREEITEM> find_tree_item_from_root(ViewerState& state, HWND tree, const NodeKey& key);

// The item's key; kind None when it cannot be read or has no key.
NodeKey tree_item_key(ViewerState& state, HWND tree, HTREEITEM item);
NodeKey key_at_param(ViewerState& state, LPARAM param);

// The item's label, at most 511 characters; empty when it cannot be read.
std::string tree_item_text(HWND tree, HTREEITEM item);

// The key of the caret item; kind None when there is none.
NodeKey selected_tree_key(ViewerState& state, HWND tree);

// Whether the item or one of its ancestors is the pinned folder.
bool item_within_folder(ViewerState& state, HWND tree, HTREEITEM item, const EntryId& folder);

void set_tree_image_list(HWND window, const ViewerState& state);

}  // namespace viewer
