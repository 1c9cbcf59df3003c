#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "store/records.hpp"
#include "store/tree_node.hpp"

// Searches, counts and edits of the pinned tree. Identifiers are unique in
// the tree, so every search stops at its first match.
namespace store {

// The deepest level a node may have (top-level nodes are at level 1). The
// routines below recurse once per level, and the index reader and writer
// refuse deeper trees, so a hostile pinned.toml cannot exhaust the stack.
inline constexpr size_t kMaxPinnedDepth = 256;

using OptionalFolder = std::optional<EntryId>;

// The folder with that id among `node` and its descendants.
const PinnedFolder* find_pinned_folder(const EntryId& id, const PinnedNode& node);

// The item with that id anywhere in `list`.
const EntryMeta* find_pinned_item(const PinnedList& list, const EntryId& id);

// The folder or item with that id anywhere in `list`, to be changed in
// place by the owner of the tree.
PinnedFolder* find_pinned_folder_mut(PinnedList& list, const EntryId& id);
EntryMeta* find_pinned_item_mut(PinnedList& list, const EntryId& id);

// The children of the named folder, or `list` itself when no folder is
// named; null when the folder does not exist.
PinnedList* folder_children_mut(PinnedList& list, const OptionalFolder& folder);
const PinnedList* folder_children(const PinnedList& list, const OptionalFolder& folder);

// The parent of a node: the folder holding it, or absent for the top level.
struct PinnedParent {
    OptionalFolder folder;
    friend bool operator==(const PinnedParent&, const PinnedParent&) = default;
};
std::optional<PinnedParent> find_pinned_parent(const PinnedList& list, const EntryId& id);

struct PinnedCounts {
    uint64_t items = 0;
    uint64_t folders = 0;  // a folder counts itself
    friend bool operator==(const PinnedCounts&, const PinnedCounts&) = default;
};
PinnedCounts count_pinned_nodes(const PinnedNode& node);

// Appends a copy of every item's record in the node's subtree, in tree order.
void collect_pinned_items(const PinnedNode& node, std::vector<EntryMeta>& out);

enum class MoveDirection { Up, Down };
enum class MoveResult { Moved, NotMoved, NotFound };

// Swaps the node with its neighbour among its own siblings.
MoveResult move_pinned_node_by_one(PinnedList& list, const EntryId& id, MoveDirection direction);

// Takes the node (a folder with its whole subtree) out of the list holding it.
std::optional<PinnedNode> remove_pinned_node(PinnedList& list, const EntryId& id);

// Inserts at `position`, shifting the nodes at and after it; a position past
// the end appends.
void insert_pinned_node(PinnedList& list, size_t position, PinnedNode node);

// Whether another folder of this one list (not below it) has the name, its
// title trimmed of white space. `name` is compared as given.
bool folder_name_taken(const PinnedList& list, std::string_view name, const OptionalFolder& leave_out);

// The viewer's tree rows of the folders in `list`.
std::vector<TreeNode> list_pinned_folders(const PinnedList& list);

// One row of a folder chooser.
struct DestinationRow {
    std::string label;
    // Per level from the outermost: 1 when that ancestor is the last shown
    // folder among its siblings, else 0; then 3 (own folder last) or 2.
    std::vector<uint8_t> guides;
    uint64_t depth = 0;
    OptionalFolder folder;  // absent for the top-level row

    friend bool operator==(const DestinationRow&, const DestinationRow&) = default;
};

inline constexpr std::string_view kTopLevelDestination = "ピン留め（直下）";

// The top-level row, then every shown folder in tree order; `leave_out` and
// everything below it are not shown.
std::vector<DestinationRow> pinned_destination_rows(const PinnedList& top, const OptionalFolder& leave_out);

void flatten_pinned_folders(const PinnedList& list, uint64_t depth, const std::vector<uint8_t>& guides,
                            const OptionalFolder& leave_out, std::vector<DestinationRow>& out);

}  // namespace store
