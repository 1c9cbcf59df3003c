/*
 * Builds the viewer's owner-drawn popup menus and menu bar from MenuPlan trees, and runs the list
 * and tree context menus. A context menu finds its row or tree item from the selection when opened
 * from the keyboard or by hit test when opened with the mouse, asks the host to describe it, and
 * shows the menu through track, which raises state.menu_open while it is open. After the menu
 * closes it posts a refresh, and the choice runs only if the host still knows the row or node.
 * rebuild_menu_bar marks the bar stale while a menu or dialog is open, and rebuild_stale_menu_bar
 * rebuilds it later.
 */
#include "viewer/viewer_menus.hpp"

#include <commctrl.h>

#include <cstring>

#include "ui/monitor_dpi.hpp"
#include "ui/mouse_point.hpp"
#include "utf/wide.hpp"
#include "viewer/confirm.hpp"
#include "viewer/folder_label_edit.hpp"
#include "viewer/list_control.hpp"
#include "viewer/rename_dialog.hpp"
#include "viewer/tree_control.hpp"
#include "viewer/viewer_actions.hpp"

namespace viewer {

namespace {

UINT item_flags(const MenuPlanItem& item) {
    // A plain item gives 0; grayed and checked combine, as MF_GRAYED | MF_CHECKED.
    return (item.grayed ? MF_GRAYED : 0u) | (item.checked ? MF_CHECKED : 0u);
}

// The menu open at the screen point, owned by the viewer, counted as the
// viewer's one modal thing while it is open; the chosen id or 0.
UINT track(HWND window, ViewerState& state, const ui::MenuRecord& menu, POINT at) {
    // While TrackPopupMenu runs its own message loop, menu_or_dialog_open and busy_with_modal
    // report true, so no second menu or dialog starts.
    state.menu_open = true;
    // TPM_RETURNCMD makes the call return the chosen id instead of sending WM_COMMAND, and 0 when
    // the menu is dismissed.
    const UINT chosen = static_cast<UINT>(
        ::TrackPopupMenu(menu.handle(), TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, window, nullptr));
    state.menu_open = false;
    return chosen;
}

POINT to_screen(HWND control, POINT p) {
    ::ClientToScreen(control, &p);
    return p;
}

// The row the menu is for and where it opens; none when there is no row.
std::optional<POINT> list_menu_place(HWND list, const ViewerState& state, LPARAM lparam) {
    // An lparam of -1 is a context menu opened from the keyboard; the menu then opens under the
    // selected row, which is scrolled into view first.
    if (lparam == -1) {
        const int index =
            static_cast<int>(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
        if (index < 0) return std::nullopt;
        ::SendMessageW(list, LVM_ENSUREVISIBLE, index, FALSE);
        RECT r{};
        // LVM_GETITEMRECT reads which rectangle to return from r.left on input.
        r.left = LVIR_BOUNDS;
        if (!::SendMessageW(list, LVM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r))) return std::nullopt;
        // The menu's corner sits at the row's bottom, one margin in from its left edge.
        return to_screen(list, {r.left + static_cast<LONG>(state.dpi.metrics.margin), r.bottom});
    }
    const POINT at = ui::point_of(lparam);
    LVHITTESTINFO hit{};
    hit.pt = at;
    ::ScreenToClient(list, &hit.pt);
    const int index = static_cast<int>(::SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    // A right click off every row opens no menu.
    if (index < 0) return std::nullopt;
    set_row_state(list, -1, 0);
    // All rows are cleared with -1 and 0 first, then the clicked row is selected and focused, so
    // selected_row_key in show_list_menu reads the row under the mouse.
    set_row_state(list, index, LVIS_SELECTED | LVIS_FOCUSED);
    return at;
}

void rename_from_menu(HWND window, ViewerState& state, const RowKey& row) { rename_row(window, state, row); }

// A new folder is named under the node the menu was for; a folder is
// renamed in place.
void edit_folder_from_menu(HWND window, ViewerState& state, const NodeKey& node, TreeMenuCommand command) {
    using Tag = FolderLabelEdit::Tag;
    if (command == TreeMenuCommand::RenameFolder) {
        // Renaming applies only to a pinned folder node; any other node gets nothing.
        if (node.is_pinned_folder()) begin_folder_label_edit(window, state, {Tag::Rename, node.id});
        return;
    }
    // Folders are created only under pinned nodes: inside the folder when the node is one,
    // otherwise at the top level.
    if (node.kind != NodeKey::Kind::Pinned) return;
    begin_folder_label_edit(window, state,
                            node.folder ? FolderLabelEdit{Tag::CreateInFolder, node.id} : FolderLabelEdit{Tag::CreateTopLevel, {}});
}

void run_list_choice(HWND window, ViewerState& state, const RowKey& row, const RowMenuInfo& info, UINT chosen) {
    const auto action = list_menu_action(chosen, info);
    if (!action) return;
    auto host = state.host;
    // The store may have changed while the menu was open: a row that is gone
    // by now gets nothing.
    if (!host->describe_row_for_menu(row)) return;
    // A folder row's send and delete go through activate_row and delete_rows, so the folder opens
    // in the tree or is confirmed first, instead of going to the host.
    if (info.is_folder_row && std::holds_alternative<list_action::Send>(*action)) {
        activate_row(window, state, row);
    } else if (info.is_folder_row && std::holds_alternative<list_action::Delete>(*action)) {
        delete_rows(window, state, row);
    } else if (std::holds_alternative<list_action::Rename>(*action)) {
        rename_from_menu(window, state, row);
    } else {
        host->run_list_action(window, row, *action);
    }
}

void run_tree_choice(HWND window, ViewerState& state, const NodeKey& node, const NodeMenuInfo& info, UINT chosen) {
    const auto command = tree_menu_command(chosen, info);
    if (!command) return;
    auto host = state.host;
    if (!host->describe_node_for_menu(node)) return;  // gone while the menu was open
    switch (*command) {
    case TreeMenuCommand::ClearHistory:
        // The same question and request as the menu bar's command.
        ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDM_CLEAR_HISTORY, 0), 0);
        break;
    case TreeMenuCommand::DeleteFolder:
        // The folder's id comes from the menu's info for that node, not from the tree key.
        confirm_folder_delete(window, state, std::get<node_menu_info::PinnedFolder>(info).id);
        break;
    case TreeMenuCommand::CreateFolder:
    case TreeMenuCommand::RenameFolder:
        edit_folder_from_menu(window, state, node, *command);
        break;
    }
}

// The tree item the menu is for and where it opens; none when there is none.
std::optional<std::pair<HTREEITEM, POINT>> tree_menu_place(HWND tree, LPARAM lparam) {
    if (lparam == -1) {
        auto item = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
        if (!item) return std::nullopt;
        ::SendMessageW(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
        RECT r{};
        // TVM_GETITEMRECT takes the item handle in the rectangle's first bytes, and TRUE asks for
        // the rectangle of the item's text alone.
        std::memcpy(&r, &item, sizeof item);  // the item goes in, its rectangle comes back
        if (!::SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r))) return std::nullopt;
        return std::pair{item, to_screen(tree, {r.left, r.bottom})};
    }
    const POINT at = ui::point_of(lparam);
    TVHITTESTINFO hit{};
    hit.pt = at;
    ::ScreenToClient(tree, &hit.pt);
    auto item = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    // TVHT_ONITEM requires the point to be on the item's icon or label; a click in its indent or
    // to the right of its text opens no menu.
    if (!item || !(hit.flags & TVHT_ONITEM)) return std::nullopt;
    return std::pair{item, at};
}

}  // namespace

void append_menu_plan(ui::OwnerDrawMenu& menu, HMENU hmenu, const MenuPlan& plan) {
    // Submenus recurse into their children; an item or submenu that fails to append is skipped,
    // together with its children.
    for (const auto& item : plan) {
        switch (item.kind) {
        case MenuPlanKind::Separator:
            (void)ui::append_owner_draw_separator(menu, hmenu);
            break;
        case MenuPlanKind::Submenu:
            if (const auto submenu = ui::append_owner_draw_submenu(menu, hmenu, item.label))
                append_menu_plan(menu, *submenu, item.children);
            break;
        case MenuPlanKind::Item:
            if (const auto made = ui::append_owner_draw_item(menu, hmenu, item.id, item.label, item_flags(item)))
                (*made)->guides = item.guides;
            break;
        }
    }
}

std::expected<ui::MenuRecord, win::SystemError> build_popup_menu(const MenuPlan& plan, uint32_t dpi) {
    auto menu = ui::MenuRecord::create_popup(dpi);
    // On failure the creation error is returned unchanged.
    if (menu) append_menu_plan(menu->items(), menu->handle(), plan);
    return menu;
}

std::expected<ui::MenuRecord, win::SystemError> build_menu_bar(uint32_t dpi, bool always_on_top) {
    auto bar = ui::MenuRecord::create_bar(dpi);
    if (!bar) return bar;
    for (const auto& drop_down : menu_bar_plan(always_on_top)) {
        // Each top-level drop-down is a plain submenu, while its items are owner-drawn and
        // recorded in the bar's items.
        const auto submenu = ui::append_plain_submenu(bar->handle(), utf::widen(drop_down.label));
        // One failed drop-down fails the whole bar.
        if (!submenu) return std::unexpected(submenu.error());
        append_menu_plan(bar->items(), *submenu, drop_down.children);
    }
    return bar;
}

std::expected<void, win::SystemError> rebuild_menu_bar(HWND window, ViewerState& state, uint32_t dpi) {
    // A folder-name edit does not hold the menu bar; a menu or dialog does.
    if (menu_or_dialog_open(state)) {
        state.menu_bar_stale = true;
        return {};
    }
    state.menu_bar_stale = false;
    auto bar = build_menu_bar(dpi, state.always_on_top);
    if (!bar) return std::unexpected(bar.error());
    {
        auto current = state.menu_bar.use();
        // A failure to set the new bar returns before DrawMenuBar, so the window is not redrawn.
        if (auto set = ui::set_menu_bar(window, *current, std::move(*bar)); !set) return set;
    }
    ::DrawMenuBar(window);
    return {};
}

void rebuild_stale_menu_bar(HWND window, ViewerState& state) {
    if (state.menu_bar_stale) (void)rebuild_menu_bar(window, state, ::GetDpiForWindow(window));
}

void release_menu_bar(ViewerState& state) {
    auto current = state.menu_bar.use();
    // The record is reset only when detach reports success.
    if (*current && (*current)->detach()) current->reset();
}

void show_list_menu(HWND window, ViewerState& state, HWND list, LPARAM lparam) {
    if (busy_with_modal(state)) return;
    const auto at = list_menu_place(list, state, lparam);
    if (!at) return;
    // For a mouse click this is the row list_menu_place just selected.
    const auto row = selected_row_key(window, state);
    if (!row) return;
    auto host = state.host;
    const auto info = host->describe_row_for_menu(*row);
    if (!info) return;
    UINT chosen = 0;
    {
        // The menu is built at the DPI of the monitor under the point where it opens.
        auto menu = build_popup_menu(list_menu_plan(*info), ui::dpi_at_point(*at));
        if (!menu) return;
        chosen = track(window, state, *menu, *at);
    }
    (void)post_refresh(window);
    // The menu record was destroyed when its scope closed and a refresh has been posted, so the
    // chosen command runs with no popup left open.
    run_list_choice(window, state, *row, *info, chosen);
}

void show_tree_menu(HWND window, ViewerState& state, HWND tree, LPARAM lparam) {
    if (busy_with_modal(state)) return;
    const auto place = tree_menu_place(tree, lparam);
    if (!place) return;
    const auto [item, at] = *place;
    const NodeKey node = tree_item_key(state, tree, item);
    if (node.kind == NodeKey::Kind::None) return;
    auto host = state.host;
    const auto info = host->describe_node_for_menu(node);
    if (!info) return;
    // A keyboard menu is for the caret item, which is already selected, so only a mouse menu shows
    // its item with the drop highlight.
    const bool from_mouse = lparam != -1;
    UINT chosen = 0;
    {
        auto menu = build_popup_menu(tree_menu_plan(*info), ui::dpi_at_point(at));
        if (!menu) return;
        if (from_mouse) {
            // The drop highlight marks the item under the mouse without changing the tree's
            // selection, and both it and state.drop_highlight are cleared once the menu closes.
            state.drop_highlight = node;
            ::SendMessageW(tree, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(item));
        }
        chosen = track(window, state, *menu, at);
        if (from_mouse) {
            state.drop_highlight = NodeKey::none();
            ::SendMessageW(tree, TVM_SELECTITEM, TVGN_DROPHILITE, 0);
        }
    }
    (void)post_refresh(window);
    // run_tree_choice asks the host again, so a node removed while the menu was open gets no
    // command.
    run_tree_choice(window, state, node, *info, chosen);
}

}  // namespace viewer
