/*
 * Turns a hit on the list or the tree into a DropTarget, and a target into a ListAction.
 * list_drop_target classifies a row hit by its height within the row, then rejects positions that
 * would leave the source where it stands. tree_drop_target filters tree nodes. drop_action maps
 * the DragState's source kind and the target's kind to a PinInto, MoveTo or MoveInto.
 */
#include "viewer/drop_target.hpp"

#include <algorithm>

namespace viewer {

namespace {

// "After row i" is written as "before row i+1", or the list end for the last row. Each gap between
// rows therefore has one encoding, which operator== and the in-place check rely on.
DropTarget after_row(const ListRows& rows, size_t row) {
    if (row + 1 < rows.size()) return DropTarget::before_row(rows.id(row + 1));
    return DropTarget::list_end();
}

DropTarget classify_row(const ListRows& rows, const RowKey& source, const ListHit& hit) {
    const ListRow row = rows.at(hit.row);
    // Clamped to at least 1, so the quarter and half splits still work for a zero height.
    const int32_t h = std::max(hit.height, 1);
    if (row.is_folder && !(row.key() == source)) {
        // Example: h = 20 gives h/4 = 5. A dy of 0–4 means before, 15–19 means after, and 5–14
        // means into. For a non-folder row or the source itself, 0–9 is before and 10–19 is after.
        if (hit.dy < h / 4) return DropTarget::before_row(row.id);
        if (hit.dy >= h - h / 4) return after_row(rows, hit.row);
        return DropTarget::into_row(row.id);
    }
    if (hit.dy < h / 2) return DropTarget::before_row(row.id);
    return after_row(rows, hit.row);
}

// Before the source, just after it, or at the end when it is last: the
// source would stay where it stands.
bool leaves_source_in_place(const ListRows& rows, const RowKey& source, const DropTarget& target) {
    if (target.kind != DropTarget::Kind::ListPosition) return false;
    // Linear search for the source's row. When it is absent from the rows shown, no position
    // counts as in place.
    size_t s = 0;
    while (s < rows.size() && !(rows.key(s) == source)) ++s;
    if (s == rows.size()) return false;
    if (!target.before) return s + 1 == rows.size();
    // Example: rows A, B, C with source B. "Before B" and "before C" (the encoding of after B)
    // give none; "before A" and the list end remain.
    return target.id == rows.id(s) || (s + 1 < rows.size() && target.id == rows.id(s + 1));
}

}  // namespace

DropTarget list_drop_target(const ListRows& rows, const RowKey& source, const ListHit& hit) {
    DropTarget target;
    switch (hit.where) {
    // A point over no row drops at the end of the list, while a row index past the rows gives no
    // target.
    case ListHit::Where::NoRow:
        target = DropTarget::list_end();
        break;
    case ListHit::Where::PastRows:
        return DropTarget::none();
    case ListHit::Where::Row:
        // An index beyond the current rows gives no target instead of reading past them.
        if (hit.row >= rows.size()) return DropTarget::none();
        target = classify_row(rows, source, hit);
        break;
    }
    if (leaves_source_in_place(rows, source, target)) return DropTarget::none();
    return target;
}

DropTarget tree_drop_target(const DragState& drag, const NodeKey& node, bool inside_source) {
    if (node.kind != NodeKey::Kind::Pinned) return DropTarget::none();
    // A pinned source dropped on its own parent would not move.
    if (drag.source.kind == RowKind::Pinned && node == drag.source_parent) return DropTarget::none();
    // A folder cannot go into itself or into any folder below it.
    if (drag.source.folder && inside_source) return DropTarget::none();
    return DropTarget::tree_node(node);
}

PinnedFolderRef folder_ref(const NodeKey& node) {
    if (node.is_pinned_folder()) return node.id;
    return std::nullopt;
}

std::optional<ListAction> drop_action(const DragState& drag, const DropTarget& target) {
    using Kind = DropTarget::Kind;
    // The target's pinned folder id, or an empty reference meaning the pinned root.
    const auto tree_ref = [&] { return target.folder ? PinnedFolderRef(target.id) : PinnedFolderRef(); };
    // History rows can only be pinned, and only onto a tree node; list positions and folder rows
    // give no action.
    if (drag.source.kind == RowKind::History) {
        if (target.kind == Kind::TreeNode) return list_action::PinInto{tree_ref()};
        return std::nullopt;
    }
    if (drag.source.kind != RowKind::Pinned) return std::nullopt;
    switch (target.kind) {
    case Kind::ListPosition: {
        // A list that does not show a pinned node cannot be reordered.
        if (drag.list_folder.kind != NodeKey::Kind::Pinned) return std::nullopt;
        std::optional<EntryId> anchor;
        // "Before a row" anchors on that row; the end of the list leaves the anchor empty.
        if (target.before) anchor = target.id;
        return list_action::MoveTo{{folder_ref(drag.list_folder), anchor}};
    }
    // Into a folder there is no place among rows to keep: the same move as
    // the menu's, which a search does not hinder.
    case Kind::IntoFolderRow:
        return list_action::MoveInto{target.id};
    case Kind::TreeNode:
        return list_action::MoveInto{tree_ref()};
    case Kind::None:
        break;
    }
    return std::nullopt;
}

}  // namespace viewer
