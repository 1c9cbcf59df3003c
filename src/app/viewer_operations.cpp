// The viewer's selection, search and row operations.
#include <utility>

#include "app/app.hpp"
#include "app/send_op.hpp"
#include "tools/case_mapping.hpp"
#include "utf/chars.hpp"
#include "viewer/list_control.hpp"
#include "viewer/viewer_state.hpp"

namespace app {

void App::node_selected(HWND viewer, const viewer::NodeKey& key) {
    selected_node = key;
    if (::IsWindowVisible(viewer)) refresh_viewer(*this, viewer, true);
    else refresh_pending = true;
}

void App::search_changed(HWND viewer, std::string text) {
    std::string next = text::to_lower_utf8(utf::trim_space(text));
    if (next == search_text) return;
    search_text = std::move(next);
    if (::IsWindowVisible(viewer)) refresh_viewer(*this, viewer, true);
    else refresh_pending = true;
}

void App::refresh_preview(HWND, const std::optional<viewer::EntryId>&) {
    // The text and image preview fills itself from here once it exists.
}

void App::dpi_changed(HWND viewer) {
    preview_row.reset();
    std::optional<viewer::EntryId> selected;
    if (auto* state = viewer::find_viewer_state(viewer))
        if (const auto row = viewer::selected_row_key(viewer, *state)) selected = row->id;
    refresh_preview(viewer, selected);
}

void App::activate_row(HWND viewer, const viewer::RowKey& row) { run_list_action(viewer, row, viewer::list_action::Send{}); }

void App::delete_rows(HWND viewer, const viewer::RowKey& row) {
    run_list_action(viewer, row, viewer::list_action::Delete{});
}

// Deleting, clearing and the data check go to the actions worker; the
// other list actions, menu commands and folder edits, and the menus'
// questions, are not carried out yet.
std::optional<viewer::RowMenuInfo> App::describe_row_for_menu(const viewer::RowKey&) { return std::nullopt; }

void App::run_list_action(HWND, const viewer::RowKey& row, const viewer::ListAction& action) {
    if (!std::holds_alternative<viewer::list_action::Delete>(action) || row.folder) return;
    if (row.kind == viewer::RowKind::History) send_op(*this, ops::DeleteItem{ops::EntrySource::History, row.id});
    else if (row.kind == viewer::RowKind::Pinned) send_op(*this, ops::DeleteItem{ops::EntrySource::Pinned, row.id});
}

bool App::can_drag(const viewer::RowKey&) { return false; }

void App::run_menu_command(HWND, viewer::ViewerMenuCommand command) {
    switch (command) {
    case viewer::ViewerMenuCommand::ClearHistory:
        send_op(*this, ops::ClearAllHistory{});
        break;
    case viewer::ViewerMenuCommand::ClearClipboard:
        send_op(*this, ops::WipeClipboard{});
        break;
    case viewer::ViewerMenuCommand::DataCheck:
        send_op(*this, ops::ScanData{});
        break;
    case viewer::ViewerMenuCommand::ToggleAlwaysOnTop:
        break;
    }
}

std::optional<viewer::NodeMenuInfo> App::describe_node_for_menu(const viewer::NodeKey&) { return std::nullopt; }

void App::submit_folder_edit(HWND, const viewer::FolderEdit& edit) {
    if (const auto* deleted = std::get_if<viewer::folder_edit::Delete>(&edit))
        send_op(*this, ops::DeleteItem{ops::EntrySource::Pinned, deleted->folder});
}
void App::open_settings(HWND) {}
std::optional<std::optional<std::string>> App::entry_title(const viewer::EntryId&) { return std::nullopt; }
void App::rename_entry(HWND, const viewer::EntryId&, std::string) {}

}  // namespace app
