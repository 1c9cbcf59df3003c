#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "viewer/host_types.hpp"
#include "viewer/list_rows.hpp"
#include "viewer/view_rows.hpp"

// Where a dragged row or folder would land, and what dropping it there asks
// of the application. Plain values, free of the Windows API.
namespace viewer {

struct DropTarget {
    enum class Kind : uint8_t { ListPosition = 0, IntoFolderRow = 1, TreeNode = 2, None = 255 };

    Kind kind = Kind::None;
    bool before = false;  // list position: before the row `id` (else the end of the list)
    bool folder = false;  // tree node: a pinned folder `id` (else the pinned root)
    EntryId id;

    static DropTarget none() { return {}; }
    static DropTarget before_row(const EntryId& row) { return {Kind::ListPosition, true, false, row}; }
    static DropTarget list_end() { return {Kind::ListPosition, false, false, {}}; }
    static DropTarget into_row(const EntryId& row) { return {Kind::IntoFolderRow, false, false, row}; }
    static DropTarget tree_node(const NodeKey& node) { return {Kind::TreeNode, false, node.folder, node.id}; }

    bool is_none() const { return kind == Kind::None; }

    // Only the fields that the kind gives meaning to are compared.
    friend bool operator==(const DropTarget& a, const DropTarget& b) {
        if (a.kind != b.kind) return false;
        switch (a.kind) {
        case Kind::ListPosition: return a.before == b.before && (!a.before || a.id == b.id);
        case Kind::IntoFolderRow: return a.id == b.id;
        case Kind::TreeNode: return a.folder == b.folder && (!a.folder || a.id == b.id);
        case Kind::None: return true;
        }
        return false;
    }
};

// One drag of the viewer's own: the row or folder being dragged, the pinned
// node that holds it, the pinned node whose contents the list shows and the
// current target. The pinned nodes are tree keys: the pinned root or a
// pinned folder; a list folder of kind None forbids drops into the list.
struct DragState {
    RowKey source;  // kind None: no drag in progress
    NodeKey source_parent = NodeKey::none();
    NodeKey list_folder = NodeKey::none();
    DropTarget target;

    bool active() const { return source.kind != RowKind::None; }
};

// What the list reports about the point: no row under it, a row index past
// the rows, or a row with the point's distance from the row's top and the
// row's height.
struct ListHit {
    enum class Where : uint8_t { NoRow, PastRows, Row };
    Where where = Where::NoRow;
    size_t row = 0;
    int32_t dy = 0;
    int32_t height = 1;
};

// The list position or folder row under the point for the source: folder
// rows (other than the source) take the middle half as "into", any other row
// splits in halves; positions that would leave the source where it stands
// are none.
DropTarget list_drop_target(const ListRows& rows, const RowKey& source, const ListHit& hit);

// The tree node under the point as a target: only pinned nodes, never the
// parent the pinned source sits in, never the dragged folder or anything
// inside it (`inside_source` tells whether the node or one of its ancestors
// is the dragged folder).
DropTarget tree_drop_target(const DragState& drag, const NodeKey& node, bool inside_source);

// The pinned root or a pinned folder as a place in the pinned tree.
PinnedFolderRef folder_ref(const NodeKey& node);

// What the drop asks for; none when the target means nothing for the source.
// A place among a list's rows is a MoveTo; into a folder (a folder row or a
// tree node) it is a MoveInto, as from the menu.
std::optional<ListAction> drop_action(const DragState& drag, const DropTarget& target);

}  // namespace viewer
