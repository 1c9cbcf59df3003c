// The viewer's commands into requests of the actions worker, and the facts
// its menus and rename dialog ask for.
#include <utility>

#include "app/app.hpp"
#include "app/list_requests.hpp"
#include "app/menu_facts.hpp"
#include "app/send_op.hpp"
#include "app/settings_handoff.hpp"
#include "viewer/viewer_window.hpp"

namespace app {

void App::run_list_action(HWND, const viewer::RowKey& row, const viewer::ListAction& action) {
    // Searching means a nonempty search text. An action that yields no request, such as Rename,
    // sends nothing.
    if (auto request = list_action_request(row, action, !search_text.empty())) send_op(*this, std::move(*request));
}

bool App::can_drag(const viewer::RowKey& row) { return row_can_be_dragged(row, !search_text.empty()); }

// Each menu command that has a worker request is sent. The only one without, the always-on-top
// switch, flips the setting in the config, applies the new value to the viewer and then saves the
// config.
void App::run_menu_command(HWND viewer, viewer::ViewerMenuCommand command) {
    if (auto request = menu_command_request(command)) {
        send_op(*this, std::move(*request));
        return;
    }
    const bool on = config->update([](config::Config& c) { return c.general.viewer_always_on_top = !c.general.viewer_always_on_top; });
    viewer::apply_always_on_top(viewer, on);
    save_config(*this);
}

void App::submit_folder_edit(HWND, const viewer::FolderEdit& edit) { send_op(*this, folder_edit_request(edit)); }

void App::rename_entry(HWND, const viewer::EntryId& id, std::string title) {
    send_op(*this, ops::RenamePinnedItem{std::move(title), id});
}

std::optional<viewer::RowMenuInfo> App::describe_row_for_menu(const viewer::RowKey& row) {
    // If the data cannot be locked there is no menu information. The lock stays held while the
    // facts are read, as menu_facts expects.
    auto data = store->lock_data();
    if (!data) return std::nullopt;
    return row_menu_info(**data, row, !search_text.empty());
}

std::optional<viewer::NodeMenuInfo> App::describe_node_for_menu(const viewer::NodeKey& node) {
    // Only a pinned folder needs store data, so other nodes are answered without taking the lock.
    // For a folder, a failed lock passes null, which yields nothing.
    if (!node.is_pinned_folder()) return node_menu_info(node, nullptr);
    auto data = store->lock_data();
    return node_menu_info(node, data ? &**data : nullptr);
}

// Outer nothing: the data could not be locked or there is no such item. Inner nothing: the item
// has no title.
std::optional<std::optional<std::string>> App::entry_title(const viewer::EntryId& id) {
    auto data = store->lock_data();
    if (!data) return std::nullopt;
    return pinned_item_title(**data, id);
}

}  // namespace app
