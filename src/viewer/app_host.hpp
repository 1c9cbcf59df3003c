#pragma once

#include <optional>
#include <string>

#include <windows.h>

#include "viewer/host_types.hpp"

namespace viewer {

// What the viewer asks of the application, in the application's slot order.
// The viewer's window procedure, menus, drags and renames call these on the
// user-interface thread with the viewer window; the application implements
// them, and tests drive the real window with a fake. Each call may run a
// message loop of its own (boxes, dialogs), so the viewer keeps nothing of
// its state in use across one.
class AppHost {
public:
    virtual ~AppHost() = default;

    // WM_APP_WAKE: everything other threads left for the user interface.
    virtual void process_pending(HWND viewer) = 0;
    // WM_CLOSE.
    virtual void close_requested(HWND viewer) = 0;
    // The viewer became visible.
    virtual void viewer_shown(HWND viewer) = 0;
    // The user selected a tree node.
    virtual void node_selected(HWND viewer, const NodeKey& key) = 0;
    // The viewer was hidden.
    virtual void viewer_hidden(HWND viewer) = 0;
    // The list's first selected row changed (none: nothing selected).
    virtual void refresh_preview(HWND viewer, const std::optional<EntryId>& id) = 0;
    // The search box's text, once the typing paused.
    virtual void search_changed(HWND viewer, std::string text) = 0;
    // The viewer has nothing left to do after rows shown without a search
    // (a timer's turn, after the paint and any key): what a search will
    // look at may be taken from the store now.
    virtual void prepare_search(HWND viewer) = 0;
    // The viewer moved to another DPI and has its new resources.
    virtual void dpi_changed(HWND viewer) = 0;
    // Windows ends the session (WM_ENDSESSION with wParam TRUE).
    virtual void session_ending(HWND viewer) = 0;
    // Enter or a double click on an entry row.
    virtual void activate_row(HWND viewer, const RowKey& row) = 0;
    // Delete on an entry row.
    virtual void delete_rows(HWND viewer, const RowKey& row) = 0;
    virtual std::optional<RowMenuInfo> describe_row_for_menu(const RowKey& row) = 0;
    virtual void run_list_action(HWND viewer, const RowKey& row, const ListAction& action) = 0;
    virtual bool can_drag(const RowKey& row) = 0;
    virtual void run_menu_command(HWND viewer, ViewerMenuCommand command) = 0;
    virtual std::optional<NodeMenuInfo> describe_node_for_menu(const NodeKey& node) = 0;
    virtual void submit_folder_edit(HWND viewer, const FolderEdit& edit) = 0;
    virtual void open_settings(HWND viewer) = 0;
    // The stored title of a pinned item: absent when the item is not found,
    // an absent title when it has none.
    virtual std::optional<std::optional<std::string>> entry_title(const EntryId& id) = 0;
    virtual void rename_entry(HWND viewer, const EntryId& id, std::string title) = 0;
};

}  // namespace viewer
