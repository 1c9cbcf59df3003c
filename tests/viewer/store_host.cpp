/*
 * Backs the viewer tests with a real store opened in a temporary folder and an ops context sharing
 * that store and its settings. Each overridden host call that asks for something lets FakeHost
 * record it first, then turns it into an ops request, runs it through ops::execute and refreshes
 * the viewer. refresh takes one look at the store under its data lock, keeps the node that look
 * settled on in `shown`, and fills the tree and list from that look.
 */
#include "store_host.hpp"

#include <gtest/gtest.h>

#include "ops/actions_worker.hpp"
#include "runtime/notice_queue.hpp"
#include "store/live_store_helpers.hpp"
#include "store/store_open.hpp"
#include "viewer/list_control.hpp"
#include "viewer/store_view.hpp"
#include "viewer/tree_control.hpp"
#include "viewer/viewer_state.hpp"

namespace viewer_test {

// The same settings open the store and become the context's config, so ops run with the settings
// the store was opened with. If opening fails, the test is marked failed but construction goes on
// with a null store.
StoreHost::StoreHost() {
    auto settings = live_test::settings(0);
    auto opened = store::open_store(dir.path(), settings);
    EXPECT_TRUE(opened);
    if (opened) store = *opened;
    context.store = store;
    context.config = settings;
    // The sink's callback does nothing, so notices wait in the queue until failures() takes them.
    context.notices = app::make_notice_sink([] {});
}

void StoreHost::refresh(HWND viewer) {
    auto* state = viewer::find_viewer_state(viewer);
    HWND tree = ::GetDlgItem(viewer, viewer::IDC_VIEWER_TREE);
    // Without the viewer's state or its tree control, there is nothing to fill and the call
    // returns quietly.
    if (!state || !tree) return;
    viewer::StoreView view;
    {
        // The data lock is held only in this block while the view is built. The tree and list are
        // filled after it is released.
        auto data = store->lock_data();
        // If the lock cannot be had, ASSERT_TRUE returns from refresh and leaves the viewer as it
        // was.
        ASSERT_TRUE(data);
        // It asks with a default grouping config and an empty search text, so the view lists the
        // rows of `shown` rather than search sources.
        view = viewer::look_at_store(**data, {{}, "", shown});
    }
    // A node that is gone, such as a deleted pinned folder or a group past the history, comes back
    // as the history root. Later refreshes then ask for the root.
    shown = view.effective;
    state->history_count = view.history_length;
    // During a label edit the tree is parked in deferred_tree instead of being refilled. use()
    // throws if that slot is already in use.
    if (state->label_edit_state != 0) {
        *state->deferred_tree.use() = viewer::DeferredTree{view.tree, shown};
    } else {
        state->filling_tree = true;
        viewer::fill_tree(*state, tree, view.tree, shown);
        state->filling_tree = false;
    }
    viewer::refresh_list(viewer, std::move(view.rows), true);
}

// It drains the queue and keeps only ActionFailed notices, formatted as text. Other notices are
// dropped.
std::vector<std::string> StoreHost::failures() {
    std::vector<std::string> out;
    for (const auto& notice : app::take_notices(*context.notices.queue))
        if (const auto* failed = std::get_if<app::ActionFailed>(&notice)) out.push_back(app::fmt_action_failed(*failed));
    return out;
}

store::PinnedList StoreHost::pinned() {
    auto tree = store::snapshot_pinned(*store);
    EXPECT_TRUE(tree);
    return tree ? *tree : store::PinnedList{};
}

store::EntryMeta StoreHost::add_history_text(std::u16string_view text) {
    auto added = live_test::capture(store, {live_test::text_format(text)});
    EXPECT_TRUE(added);
    return added ? *added : store::EntryMeta{};
}

// The op runs to completion before the refresh, so the store's result is in the viewer when the
// call returns.
void StoreHost::carry_out(HWND viewer, ops::OpRequest request) {
    ops::execute(context, std::move(request));
    refresh(viewer);
}

void StoreHost::node_selected(HWND viewer, const viewer::NodeKey& key) {
    FakeHost::node_selected(viewer, key);
    // refresh may still replace this key with the history root if the node no longer exists.
    shown = key;
    refresh(viewer);
}

void StoreHost::run_list_action(HWND viewer, const viewer::RowKey& row, const viewer::ListAction& action) {
    FakeHost::run_list_action(viewer, row, action);
    // PinInto pins the row's entry into a folder. MoveInto moves the pinned node into a folder
    // with no anchor. MoveTo places it by the given anchor. Other actions are only recorded.
    if (const auto* pin = std::get_if<viewer::list_action::PinInto>(&action))
        carry_out(viewer, ops::PinEntry{pin->folder, row.id});
    else if (const auto* into = std::get_if<viewer::list_action::MoveInto>(&action))
        carry_out(viewer, ops::MovePinnedNode{into->folder, std::nullopt, row.id});
    else if (const auto* move = std::get_if<viewer::list_action::MoveTo>(&action))
        carry_out(viewer, ops::MovePinnedNode{move->position.destination, move->position.anchor, row.id});
}

std::optional<viewer::NodeMenuInfo> StoreHost::describe_node_for_menu(const viewer::NodeKey& node) {
    const auto tree = pinned();
    // Each top-level pinned node is searched for a folder with this id. The two counts in the
    // answer are given as 0.
    for (const auto& top : tree)
        if (const auto* found = store::find_pinned_folder(node.id, top))
            return viewer::node_menu_info::PinnedFolder{found->title, found->id, 0, 0};
    return std::nullopt;
}

void StoreHost::submit_folder_edit(HWND viewer, const viewer::FolderEdit& edit) {
    FakeHost::submit_folder_edit(viewer, edit);
    // Create and Rename become ops. Any other edit is only recorded.
    if (const auto* create = std::get_if<viewer::folder_edit::Create>(&edit))
        carry_out(viewer, ops::CreatePinnedFolder{create->name, create->parent});
    else if (const auto* rename = std::get_if<viewer::folder_edit::Rename>(&edit))
        carry_out(viewer, ops::RenamePinnedFolder{rename->name, rename->folder});
}

// The outer optional is empty when no pinned item has this id. The inner one is that item's title,
// which may itself be absent.
std::optional<std::optional<std::string>> StoreHost::entry_title(const viewer::EntryId& id) {
    const auto tree = pinned();
    if (const auto* item = store::find_pinned_item(tree, id)) return item->title;
    return std::nullopt;
}

void StoreHost::rename_entry(HWND viewer, const viewer::EntryId& id, std::string title) {
    FakeHost::rename_entry(viewer, id, title);
    carry_out(viewer, ops::RenamePinnedItem{std::move(title), id});
}

}  // namespace viewer_test
