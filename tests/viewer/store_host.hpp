#pragma once

// The application as far as the pinned tree goes: a real store in a
// temporary data folder. Folder edits, renames, pins and moves are carried
// out at once by the actions worker's own code, and the viewer's tree and
// list are refreshed from the store, as the program does it.

#include <memory>
#include <string>
#include <vector>

#include "fake_host.hpp"
#include "ops/ops_context.hpp"
#include "store/store.hpp"
#include "support/temp_dir.hpp"

namespace viewer_test {

struct StoreHost : FakeHost {
    StoreHost();

    // Shows the store's tree (kept aside while a label edit is under way)
    // and the rows of the node shown.
    void refresh(HWND viewer);
    // The ActionFailed notices since the last call, as the user reads them.
    std::vector<std::string> failures();
    store::PinnedList pinned();
    // A history entry of Unicode text, as a capture makes it.
    store::EntryMeta add_history_text(std::u16string_view text);

    // Only the calls that ask for something are recorded.
    void process_pending(HWND) override {}
    void viewer_shown(HWND) override {}
    void node_selected(HWND viewer, const viewer::NodeKey& key) override;
    void run_list_action(HWND viewer, const viewer::RowKey& row, const viewer::ListAction& action) override;
    bool can_drag(const viewer::RowKey&) override { return true; }
    std::optional<viewer::NodeMenuInfo> describe_node_for_menu(const viewer::NodeKey& node) override;
    void submit_folder_edit(HWND viewer, const viewer::FolderEdit& edit) override;
    std::optional<std::optional<std::string>> entry_title(const viewer::EntryId& id) override;
    void rename_entry(HWND viewer, const viewer::EntryId& id, std::string title) override;

    test::TempDir dir;
    std::shared_ptr<store::Store> store;
    ops::OpsContext context;
    viewer::NodeKey shown = viewer::NodeKey::history_root();

private:
    void carry_out(HWND viewer, ops::OpRequest request);
};

}  // namespace viewer_test
