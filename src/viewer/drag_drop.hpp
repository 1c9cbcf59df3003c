#pragma once

#include <cstdint>

#include <windows.h>
#include <commctrl.h>

#include "viewer/viewer_state.hpp"

// Rows and pinned folders moved with the mouse inside the viewer: the viewer
// captures the mouse, a label follows the cursor, the target is marked, and
// the drop becomes a list action for the application. Nothing is dragged out
// of or into the program.
namespace viewer {

// LVN_BEGINDRAG on the row at the index.
void begin_list_drag(HWND window, ViewerState& state, int index);
// TVN_BEGINDRAGW on a pinned folder of the tree.
void begin_tree_drag(HWND window, ViewerState& state, HTREEITEM item);

// Stores the drag, captures the mouse and shows the row's image.
void begin_drag_image(HWND window, ViewerState& state, const DragState& drag, const ListRow& image);

// WM_MOUSEMOVE while dragging, in the viewer's client coordinates.
void drag_move(HWND window, ViewerState& state, int32_t x, int32_t y);

// The target under the point (the viewer's client coordinates).
DropTarget drop_target_at(HWND window, ViewerState& state, const DragState& drag, int32_t x, int32_t y);

// Shows or removes the mark of one target: the tree's drop highlight, or the
// list row that draws it.
void set_drop_highlight(HWND window, ViewerState& state, const DropTarget& target, bool on);

// WM_LBUTTONUP while dragging: ends the drag and asks for what the target
// means.
void end_drag(HWND window, ViewerState& state, int32_t x, int32_t y);

// Ends a drag (or the wait for the right release after one) without action.
void cancel_drag(HWND window, ViewerState& state);

// WM_RBUTTONDOWN: ends a drag in progress at once; the right release only
// lets the capture go. Whether a drag was cancelled.
bool right_press_cancels_drag(HWND window, ViewerState& state);

// Whether a drag or the wait after a right-press cancel is under way.
bool dragging(const ViewerState& state);

// The row draws itself highlighted: a drag would drop into this folder row.
bool drop_into_row(const ViewerState& state, const EntryId& row);

// The insertion bar of a list position at the top of the row before which
// it would drop, or at the bottom of the last row for the end of the list.
void draw_insertion_mark(const ViewerState& state, HDC dc, const RECT& row_rect, const EntryId& row, bool last_row);

}  // namespace viewer
