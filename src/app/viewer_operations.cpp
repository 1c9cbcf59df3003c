// The viewer's selection, search and row activation.
#include <utility>

#include "app/app.hpp"
#include "tools/case_mapping.hpp"
#include "utf/chars.hpp"
#include "viewer/list_control.hpp"
#include "viewer/preview_pane.hpp"
#include "viewer/viewer_state.hpp"

namespace app {

// A hidden viewer is not refreshed now; refresh_pending leaves the refresh for when it is shown.
void App::node_selected(HWND viewer, const viewer::NodeKey& key) {
    selected_node = key;
    if (::IsWindowVisible(viewer)) refresh_viewer(*this, viewer, true);
    else refresh_pending = true;
}

void App::search_changed(HWND viewer, std::string text) {
    // Normalised before the comparison: "  Foo " and "foo" both become "foo", so a change of only
    // spaces or case starts no refresh.
    std::string next = text::to_lower_utf8(utf::trim_space(text));
    if (next == search_text) return;
    search_text = std::move(next);
    if (::IsWindowVisible(viewer)) refresh_viewer(*this, viewer, true);
    else refresh_pending = true;
}

void App::refresh_preview(HWND viewer, const std::optional<viewer::EntryId>& id) {
    viewer::refresh_preview(viewer, *store, preview_row, id);
}

void App::dpi_changed(HWND viewer) {
    // The kept preview row is dropped, so the preview of the still-selected row is built afresh.
    preview_row.reset();
    std::optional<viewer::EntryId> selected;
    if (auto* state = viewer::find_viewer_state(viewer))
        if (const auto row = viewer::selected_row_key(viewer, *state)) selected = row->id;
    refresh_preview(viewer, selected);
}

// Activation sends the row; deletion goes the same way through run_list_action with Delete.
void App::activate_row(HWND viewer, const viewer::RowKey& row) { run_list_action(viewer, row, viewer::list_action::Send{}); }

void App::delete_rows(HWND viewer, const viewer::RowKey& row) {
    run_list_action(viewer, row, viewer::list_action::Delete{});
}

}  // namespace app
