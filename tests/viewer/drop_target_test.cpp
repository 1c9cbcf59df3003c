/*
 * Table tests for the pure drag-and-drop rules. list_drop_target turns a pointer hit on the list
 * into a DropTarget, and tree_drop_target does the same for a tree node. drop_action then turns a
 * drag and its target into the ListAction the application would run. Each case turns its result
 * into a short string, so one expectation covers kind, row and folder together. Ids come from
 * id(n) and are read back through their last byte, so the numbers in the expected strings are the
 * ones passed to id.
 */
#include "viewer/drop_target.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "support/entry_ids.hpp"

namespace {

using namespace viewer;
using viewer_test::id;
using Where = ListHit::Where;

// A pinned row for id(n); it is an item unless folder is set.
ListRow row(uint8_t n, bool folder = false) {
    ListRow r;
    r.id = id(n);
    r.is_folder = folder;
    r.row_kind = RowKind::Pinned;
    return r;
}

// Items 1 to 5; the folder row 6 stands between 2 and 3 where a case asks.
std::vector<ListRow> five_items() { return {row(1), row(2), row(3), row(4), row(5)}; }

// The key that a drag of row(n, folder) carries as its source.
RowKey pinned(uint8_t n, bool folder = false) { return {RowKind::Pinned, folder, id(n)}; }

// The row height for hits. A hit 5 down lands in the upper half of a 40-high row, and a hit 25
// down lands in the lower half, on either side of the middle at 20.
constexpr int32_t kHeight = 40;
ListHit upper_half(size_t r) { return {Where::Row, r, 5, kHeight}; }
ListHit lower_half(size_t r) { return {Where::Row, r, 25, kHeight}; }

// One phrase per kind. "before N" names the row the drop goes above, and "end" is a list position
// with no row after it. The tree form tells a folder from the pinned root. Kind::None, and any
// value outside the enum, falls out of the switch to "none".
std::string describe(const DropTarget& t) {
    switch (t.kind) {
    case DropTarget::Kind::ListPosition: return t.before ? fmt::format("before {}", t.id.bytes[15]) : "end";
    case DropTarget::Kind::IntoFolderRow: return fmt::format("into {}", t.id.bytes[15]);
    case DropTarget::Kind::TreeNode: return t.folder ? fmt::format("tree folder {}", t.id.bytes[15]) : "tree pinned";
    case DropTarget::Kind::None: break;
    }
    return "none";
}

// With the source at index s, a drop before row s or before row s+1 would leave the list as it
// was, so both come back as none. Ordinary rows split at their middle: the upper half means before
// that row, and the lower half means before the next row, or the end after the last row. Folder
// rows split in quarters. At height 40, y 0–9 is before the folder, 10–29 is into it, and 30 or
// more is before the following row.
TEST(DropTarget, ListPositionsSplitRowsAndRefuseMovesThatChangeNothing) {
    const auto items = five_items();
    // Folder 6 sits at index 2, between items 2 and 3.
    std::vector<ListRow> with_folder = {row(1), row(2), row(6, true), row(3)};
    // rows is a reference, so the vectors above must outlive the table.
    const struct {
        const char* name;
        const std::vector<ListRow>& rows;
        RowKey source;
        ListHit hit;
        std::string target;
    } cases[] = {
        {"third, lower half of the fourth", items, pinned(3), lower_half(3), "before 5"},
        {"third, lower half of the fifth", items, pinned(3), lower_half(4), "end"},
        {"third, upper half of the first", items, pinned(3), upper_half(0), "before 1"},
        {"second, upper half of the third: before s + 1", items, pinned(2), upper_half(2), "none"},
        {"second, upper half of itself", items, pinned(2), upper_half(1), "none"},
        {"second, lower half of the first: before s", items, pinned(2), lower_half(0), "none"},
        {"second, lower half of itself: before s + 1", items, pinned(2), lower_half(1), "none"},
        {"below the rows", items, pinned(2), {Where::NoRow}, "end"},
        {"below the rows with the last one dragged", items, pinned(5), {Where::NoRow}, "none"},
        {"the last, lower half of itself", items, pinned(5), lower_half(4), "none"},
        {"an index past the rows", items, pinned(2), {Where::PastRows, 9}, "none"},
        {"a row index the model no longer has", items, pinned(2), {Where::Row, 5, 5, kHeight}, "none"},
        {"folder row, top quarter", with_folder, pinned(1), {Where::Row, 2, 9, kHeight}, "before 6"},
        {"folder row, just inside the middle", with_folder, pinned(1), {Where::Row, 2, 10, kHeight}, "into 6"},
        {"folder row, last point of the middle", with_folder, pinned(1), {Where::Row, 2, 29, kHeight}, "into 6"},
        {"folder row, bottom quarter", with_folder, pinned(1), {Where::Row, 2, 30, kHeight}, "before 3"},
        {"into a folder row is never refused", with_folder, pinned(2), {Where::Row, 2, 20, kHeight}, "into 6"},
        {"the dragged folder row splits in halves", with_folder, pinned(6, true), {Where::Row, 2, 20, kHeight},
         "none"},
        {"a row of no height", items, pinned(1), {Where::Row, 3, 0, 0}, "before 5"},
    };
    // SCOPED_TRACE adds the case name to any failure inside this loop body.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(list_drop_target(c.rows, c.source, c.hit)), c.target);
    }
}

// Only the pinned root and pinned folders take a drop; history nodes never do. A pinned source
// dropped onto the node it already sits in is refused. That refusal holds only for pinned sources:
// the history drag also names the pinned root there, yet the root still accepts it. When
// inside_source is set, a folder dropped onto itself or onto anything beneath it is refused.
TEST(DropTarget, TreeNodesAreOnlyPinnedPlacesOutsideTheSource) {
    const NodeKey root = NodeKey::pinned_root(), a = NodeKey::pinned_folder(id(10));
    // DragState is built positionally here: the source row, the node the source sits in, the node
    // the list shows, and a last member left at its default.
    DragState history{{RowKind::History, false, id(1)}, root, NodeKey::none(), {}};
    DragState item_in_a{pinned(2), a, a, {}};
    DragState folder_a{pinned(10, true), root, NodeKey::none(), {}};
    const struct {
        const char* name;
        const DragState& drag;
        NodeKey node;
        bool inside_source;
        std::string target;
    } cases[] = {
        {"history row onto the history root", history, NodeKey::history_root(), false, "none"},
        {"history row onto a history group", history, NodeKey::history_group(0), false, "none"},
        {"history row onto the pinned root", history, root, false, "tree pinned"},
        {"history row onto a folder", history, a, false, "tree folder 10"},
        {"item onto the folder it is in", item_in_a, a, false, "none"},
        {"item onto the pinned root", item_in_a, root, false, "tree pinned"},
        {"folder onto its own sub-folder", folder_a, NodeKey::pinned_folder(id(11)), true, "none"},
        {"folder onto itself", folder_a, a, true, "none"},
        {"folder onto the root it is in", folder_a, root, false, "none"},
        {"folder onto another folder", folder_a, NodeKey::pinned_folder(id(12)), false, "tree folder 12"},
        {"no node", history, NodeKey::none(), false, "none"},
    };
    // Same loop shape as above: a trace per case, then one comparison of described results.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(tree_drop_target(c.drag, c.node, c.inside_source)), c.target);
    }
}

// Spells out a ListAction in the same style as the targets. A null PinnedFolderRef means the top
// level, and any other alternative is printed by its variant index.
std::string describe(const std::optional<ListAction>& action) {
    if (!action) return "nothing";
    const auto place = [](const PinnedFolderRef& f) { return f ? fmt::format("{}", f->bytes[15]) : "top"; };
    if (const auto* pin = std::get_if<list_action::PinInto>(&*action)) return "pin into " + place(pin->folder);
    if (const auto* into = std::get_if<list_action::MoveInto>(&*action)) return "move into " + place(into->folder);
    if (const auto* move = std::get_if<list_action::MoveTo>(&*action)) {
        const auto& p = move->position;
        return "move into " + place(p.destination) +
               (p.anchor ? fmt::format(" before {}", p.anchor->bytes[15]) : std::string(" at the end"));
    }
    return fmt::format("action {}", action->index());
}

// History rows can only be pinned, and only through a tree node; list positions and folder rows
// give nothing for them. A pinned source moves before a row or to the end of the folder the list
// shows, into a folder row by its id, or into a tree node. A list position gives nothing when the
// list shows no pinned node. A None target or an empty drag also gives nothing.
TEST(DropTarget, DropsBecomeListActions) {
    const NodeKey root = NodeKey::pinned_root(), a = NodeKey::pinned_folder(id(10));
    const DragState history{{RowKind::History, false, id(1)}, root, NodeKey::none(), {}};
    const DragState in_a{pinned(2), a, a, {}};
    // Folder 3 is at the top level and the list shows the top level, so its move has a null
    // destination, printed as "top".
    const DragState in_root{pinned(3, true), root, root, {}};
    const DragState from_tree{pinned(3, true), root, NodeKey::none(), {}};
    const struct {
        const char* name;
        const DragState& drag;
        DropTarget target;
        std::string action;
    } cases[] = {
        {"history row onto the pinned root", history, DropTarget::tree_node(root), "pin into top"},
        {"history row onto a folder", history, DropTarget::tree_node(a), "pin into 10"},
        {"history row onto a list position", history, DropTarget::list_end(), "nothing"},
        {"history row into a folder row", history, DropTarget::into_row(id(10)), "nothing"},
        {"item before a row of its folder", in_a, DropTarget::before_row(id(5)), "move into 10 before 5"},
        {"item at the end of its folder", in_a, DropTarget::list_end(), "move into 10 at the end"},
        {"folder before a top-level row", in_root, DropTarget::before_row(id(5)), "move into top before 5"},
        {"item into a folder row", in_a, DropTarget::into_row(id(7)), "move into 7"},
        {"item onto the pinned root", in_a, DropTarget::tree_node(root), "move into top"},
        {"folder onto a tree folder", in_root, DropTarget::tree_node(a), "move into 10"},
        {"a list position while the list shows no pinned node", from_tree, DropTarget::list_end(), "nothing"},
        {"no target", in_a, DropTarget::none(), "nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(drop_action(c.drag, c.target)), c.action);
    }
    // A default DragState is no drag at all. Even the pinned root, which accepts history rows,
    // gives nothing for it.
    EXPECT_EQ(describe(drop_action(DragState{}, DropTarget::tree_node(root))), "nothing") << "no drag";
}

// Equality follows what each kind uses. A list end ignores its id field, while row targets compare
// by both id and kind, so "before 1" and "into 1" differ.
TEST(DropTarget, TargetsCompareByWhatTheirKindMeans) {
    DropTarget end_a = DropTarget::list_end(), end_b = DropTarget::list_end();
    // The id is set only to show that list_end compares without it.
    end_b.id = id(9);
    EXPECT_EQ(end_a, end_b);
    EXPECT_EQ(DropTarget::tree_node(NodeKey::pinned_root()), DropTarget::tree_node(NodeKey::pinned_root()));
    EXPECT_NE(DropTarget::before_row(id(1)), DropTarget::before_row(id(2)));
    EXPECT_NE(DropTarget::before_row(id(1)), DropTarget::into_row(id(1)));
    EXPECT_EQ(DropTarget::none(), DropTarget::none()) << "no target to no target: nothing to redraw";
}

}  // namespace
