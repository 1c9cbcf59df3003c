/*
 * Runs the viewer's own mouse drag of list rows and pinned tree folders. A press starts the drag
 * with mouse capture and a floating image. Each move finds the drop target under the cursor and
 * moves its highlight. The release turns the source and target into a list action for the host.
 * All drag data lives in state.drag, and the target is looked up again at the release instead of
 * reusing the last move's. A right press cancels the drag but keeps capture until the right
 * release, so that release is swallowed.
 */
#include "viewer/drag_drop.hpp"

#include <algorithm>

#include "viewer/drag_image.hpp"
#include "viewer/row_lookup.hpp"
#include "viewer/tree_control.hpp"
#include "viewer/viewer_actions.hpp"

namespace viewer {

namespace {

// No drag starts alongside a modal, a splitter drag or another drag.
bool drag_refused(const ViewerState& state) {
    return busy_with_modal(state) || state.splitter_drag != SplitterKind::None || dragging(state);
}

void set_cursor(const wchar_t* cursor) { ::SetCursor(::LoadCursorW(nullptr, cursor)); }

// Gives -1 when the row is not shown; redraw_row ignores it.
int row_index_or_none(ViewerState& state, const EntryId& id) { return row_index(state.model.use()->rows, id).value_or(-1); }

// Gives -1 for an empty list.
int last_row_index(ViewerState& state) { return static_cast<int>(state.model.use()->rows.size()) - 1; }

HTREEITEM parent_item(HWND tree, HTREEITEM item) {
    return reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(item)));
}

HTREEITEM caret_item(HWND tree) {
    return reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
}

bool inside(HWND child, POINT p) {
    RECT r{};
    return child && ::GetClientRect(child, &r) && ::PtInRect(&r, p);
}

// Maps viewer client coordinates into the child's client coordinates.
POINT mapped(HWND window, HWND child, int32_t x, int32_t y) {
    POINT p{x, y};
    ::MapWindowPoints(window, child, &p, 1);
    return p;
}

DropTarget list_target(HWND window, ViewerState& state, const DragState& drag, HWND list, POINT p) {
    // The list takes drops only while the tree still shows the folder the list held when the drag
    // began, and the host still allows the source to be dragged.
    if (drag.list_folder.kind == NodeKey::Kind::None) return DropTarget::none();
    HWND tree = ::GetDlgItem(window, IDC_VIEWER_TREE);
    if (!tree || !(selected_tree_key(state, tree) == drag.list_folder)) return DropTarget::none();
    auto host = state.host;
    if (!host->can_drag(drag.source)) return DropTarget::none();  // a search was typed meanwhile

    LVHITTESTINFO hit_test{};
    hit_test.pt = p;
    // An index past the model's rows, or one whose bounds cannot be read, stays PastRows. Within
    // the rows, the cursor's offset in the row and the row's height are passed to
    // list_drop_target.
    const int index = static_cast<int>(::SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit_test)));
    ListHit hit;
    if (index >= 0) {
        hit.where = ListHit::Where::PastRows;
        hit.row = static_cast<size_t>(index);
        RECT bounds{};
        bounds.left = LVIR_BOUNDS;
        if (index <= last_row_index(state) &&
            ::SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&bounds))) {
            hit.where = ListHit::Where::Row;
            hit.dy = p.y - bounds.top;
            hit.height = bounds.bottom - bounds.top;
        }
    }
    const auto model = state.model.use();
    return list_drop_target(model->rows, drag.source, hit);
}

DropTarget tree_target(ViewerState& state, const DragState& drag, HWND tree, POINT p) {
    TVHITTESTINFO hit{};
    hit.pt = p;
    auto item = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    // Only a hit on the item itself counts, not the empty space beside or below it.
    if (!item || !(hit.flags & TVHT_ONITEM)) return DropTarget::none();
    const NodeKey key = tree_item_key(state, tree, item);
    // Tells tree_drop_target whether the item lies inside the dragged folder; it is false whenever
    // the source is not a folder.
    const bool within_source = drag.source.folder && item_within_folder(state, tree, item, drag.source.id);
    return tree_drop_target(drag, key, within_source);
}

void redraw_row(HWND window, int index) {
    HWND list = ::GetDlgItem(window, IDC_VIEWER_LIST);
    if (!list || index < 0) return;
    ::SendMessageW(list, LVM_REDRAWITEMS, static_cast<WPARAM>(index), static_cast<LPARAM>(index));
    ::UpdateWindow(list);
}

// The end of a drag, whichever way it ends: the image goes, the mark goes.
DragState take_drag(HWND window, ViewerState& state) {
    // The state is reset before the highlight is cleared, so the target row's redraw no longer
    // sees a drag and draws no mark.
    DragState ended = std::exchange(state.drag, DragState{});
    state.drag_image_window.reset();
    if (ended.active()) set_drop_highlight(window, state, ended.target, false);
    return ended;
}

void release_capture(HWND window) {
    // Capture is released only if this window holds it, so another window's capture is left alone.
    if (::GetCapture() == window) ::ReleaseCapture();
}

}  // namespace

bool dragging(const ViewerState& state) { return state.drag.active(); }

void begin_list_drag(HWND window, ViewerState& state, int index) {
    // right_button_swallow means a right press cancelled a drag and its release is still pending,
    // so no new drag starts meanwhile.
    if (drag_refused(state) || state.right_button_swallow) return;
    const auto row = row_at(state.model.use()->rows, index);
    if (!row) return;
    DragState drag;
    drag.source = row->key();
    // list_folder is not set for a history row, so list_target refuses every list drop for it.
    if (drag.source.kind == RowKind::History) {
        drag.source_parent = NodeKey::pinned_root();
    } else {
        HWND tree = ::GetDlgItem(window, IDC_VIEWER_TREE);
        const NodeKey shown = tree ? selected_tree_key(state, tree) : NodeKey::none();
        // A pinned row can be dragged only while the tree shows a pinned node. That node becomes
        // both the parent and the list's folder.
        if (shown.kind != NodeKey::Kind::Pinned) return;
        drag.source_parent = drag.list_folder = shown;
    }
    auto host = state.host;
    if (!host->can_drag(drag.source)) return;
    begin_drag_image(window, state, drag, *row);
}

void begin_tree_drag(HWND window, ViewerState& state, HTREEITEM item) {
    if (drag_refused(state) || state.right_button_swallow) return;
    HWND tree = ::GetDlgItem(window, IDC_VIEWER_TREE);
    if (!tree || !item) return;
    const NodeKey key = tree_item_key(state, tree, item);
    const NodeKey parent = tree_item_key(state, tree, parent_item(tree, item));
    // Only a pinned folder whose tree parent is a pinned node can be dragged.
    if (!key.is_pinned_folder() || parent.kind != NodeKey::Kind::Pinned) return;
    DragState drag;
    drag.source = {RowKind::Pinned, true, key.id};
    drag.source_parent = parent;
    // The list takes drops only while it shows a pinned node outside the
    // dragged folder and the rows may be reordered.
    const HTREEITEM caret = caret_item(tree);
    const NodeKey shown = tree_item_key(state, tree, caret);
    auto host = state.host;
    if (shown.kind == NodeKey::Kind::Pinned && host->can_drag(drag.source) &&
        !item_within_folder(state, tree, caret, key.id))
        drag.list_folder = shown;
    // The drag image is a folder row built from the tree item's text.
    ListRow image;
    image.is_folder = true;
    image.label = tree_item_text(tree, item);
    image.id = key.id;
    begin_drag_image(window, state, drag, image);
}

void begin_drag_image(HWND window, ViewerState& state, const DragState& drag, const ListRow& image) {
    state.drag = drag;
    // The target starts as none, so the first move that finds a target sets and highlights it.
    state.drag.target = DropTarget::none();
    ::SetCapture(window);
    set_cursor(IDC_NO);
    POINT cursor{};
    if (!::GetCursorPos(&cursor)) return;  // the next mouse message moves or ends the drag
    state.drag_image_window.reset();
    state.drag_image_window = show_drag_image(window, state, image, cursor);
}

void drag_move(HWND window, ViewerState& state, int32_t x, int32_t y) {
    if (!dragging(state)) return;
    if (HWND image = state.drag_image_window.get()) {
        POINT cursor{x, y};
        ::ClientToScreen(window, &cursor);
        // Moves the image window to follow the cursor, converted to screen coordinates first.
        const POINT at = drag_image_position(state, cursor);
        ::SetWindowPos(image, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const DropTarget target = drop_target_at(window, state, state.drag, x, y);
    if (target == state.drag.target) {
        // The tree may have been rebuilt meanwhile.
        if (target.kind == DropTarget::Kind::TreeNode) set_drop_highlight(window, state, target, true);
    } else {
        // The old mark is cleared before the new one is set.
        const DropTarget old = std::exchange(state.drag.target, target);
        set_drop_highlight(window, state, old, false);
        set_drop_highlight(window, state, target, true);
    }
    set_cursor(target.is_none() ? IDC_NO : IDC_ARROW);
}

DropTarget drop_target_at(HWND window, ViewerState& state, const DragState& drag, int32_t x, int32_t y) {
    // The list is tried before the tree, with the point mapped into each child. A point over
    // neither gives no target.
    if (HWND list = ::GetDlgItem(window, IDC_VIEWER_LIST); list && inside(list, mapped(window, list, x, y)))
        return list_target(window, state, drag, list, mapped(window, list, x, y));
    if (HWND tree = ::GetDlgItem(window, IDC_VIEWER_TREE); tree && inside(tree, mapped(window, tree, x, y)))
        return tree_target(state, drag, tree, mapped(window, tree, x, y));
    return DropTarget::none();
}

void set_drop_highlight(HWND window, ViewerState& state, const DropTarget& target, bool on) {
    switch (target.kind) {
    case DropTarget::Kind::TreeNode: {
        HWND tree = ::GetDlgItem(window, IDC_VIEWER_TREE);
        if (!tree) return;
        std::optional<HTREEITEM> item;
        // Turning off passes null to TVGN_DROPHILITE, which clears whatever item has it. Turning
        // on looks up the folder, or the pinned root for a target that is not a folder; an item
        // that is not found also clears the highlight.
        if (on) item = find_tree_item_from_root(state, tree, target.folder ? NodeKey::pinned_folder(target.id)
                                                                           : NodeKey::pinned_root());
        ::SendMessageW(tree, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(item.value_or(nullptr)));
        return;
    }
    case DropTarget::Kind::IntoFolderRow:
        redraw_row(window, row_index_or_none(state, target.id));
        return;
    case DropTarget::Kind::ListPosition:
        // Inserting before a row marks that row's top, and inserting at the end marks the last
        // row's bottom, so that row is the one redrawn.
        redraw_row(window, target.before ? row_index_or_none(state, target.id) : last_row_index(state));
        return;
    case DropTarget::Kind::None:
        return;
    }
}

void end_drag(HWND window, ViewerState& state, int32_t x, int32_t y) {
    if (!dragging(state)) return;
    // The target is looked up at the release point before take_drag clears the drag data it needs.
    const DropTarget target = drop_target_at(window, state, state.drag, x, y);
    const DragState ended = take_drag(window, state);
    release_capture(window);
    const auto action = drop_action(ended, target);
    // Without an action for this source and target, the drop does nothing.
    if (!action) return;
    auto host = state.host;
    // The host runs the action only after the drag data is cleared and capture released, since it
    // may open dialogs with their own message loop.
    host->run_list_action(window, ended.source, *action);
}

void cancel_drag(HWND window, ViewerState& state) {
    // Capture is released if a drag was active or a right release was still being swallowed; the
    // flag is cleared either way.
    const bool swallowing = std::exchange(state.right_button_swallow, false);
    const DragState ended = take_drag(window, state);
    if (ended.active() || swallowing) release_capture(window);
}

bool right_press_cancels_drag(HWND window, ViewerState& state) {
    // Returns false when no drag was running, leaving the right press to its usual handling.
    if (!dragging(state)) return false;
    (void)take_drag(window, state);
    state.right_button_swallow = true;  // the capture stays until the right release
    set_cursor(IDC_ARROW);
    return true;
}

bool drop_into_row(const ViewerState& state, const EntryId& row) {
    return dragging(state) && state.drag.target.kind == DropTarget::Kind::IntoFolderRow && state.drag.target.id == row;
}

void draw_insertion_mark(const ViewerState& state, HDC dc, const RECT& row_rect, const EntryId& row, bool last_row) {
    const DropTarget& target = state.drag.target;
    if (!dragging(state) || target.kind != DropTarget::Kind::ListPosition) return;
    const bool at_top = target.before && target.id == row;
    const bool at_bottom = !target.before && last_row;
    if (!at_top && !at_bottom) return;
    // The bar is 2 units scaled to the DPI, and never less than one pixel.
    const int thickness = std::max(scale(2, state.dpi.dpi), 1);
    RECT bar = row_rect;
    // A mark before this row sits on its top edge; a mark after the last row sits on that row's
    // bottom edge.
    if (at_top) bar.bottom = bar.top + thickness;
    else bar.top = bar.bottom - thickness;
    ::FillRect(dc, &bar, ::GetSysColorBrush(COLOR_WINDOWTEXT));
}

}  // namespace viewer
