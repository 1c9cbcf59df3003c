// The viewer's tree and list rebuilt from the store.
#include <chrono>
#include <optional>
#include <utility>

#include "app/app.hpp"
#include "viewer/list_control.hpp"
#include "viewer/search_mark.hpp"
#include "viewer/search_rows.hpp"
#include "viewer/store_view.hpp"
#include "viewer/tree_control.hpp"
#include "viewer/viewer_actions.hpp"
#include "viewer/viewer_state.hpp"

namespace app {

namespace {

// From the look at the store to the worker's pass, which then holds the turn
// itself: ample on a busy machine, and short should the pass never come.
constexpr std::chrono::milliseconds kSearchOnItsWay{250};

// The history count in the root's label, changed in place so that the tree
// keeps its scroll position and selection while entries arrive.
void show_history_count(HWND viewer, uint64_t count) {
    auto* state = viewer::find_viewer_state(viewer);
    if (!state) return;
    const bool changed = std::exchange(state->history_count, count) != count;
    if (!changed || !state->history_root_item) return;
    if (HWND tree = ::GetDlgItem(viewer, viewer::IDC_VIEWER_TREE)) viewer::update_history_root_label(*state, tree);
}

void show_tree(HWND viewer, const std::vector<viewer::TreeNode>& tree, const viewer::NodeKey& selected) {
    auto* state = viewer::find_viewer_state(viewer);
    HWND control = ::GetDlgItem(viewer, viewer::IDC_VIEWER_TREE);
    if (!state || !control) return;
    if (state->label_edit_state != 0) {
        *state->deferred_tree.use() = viewer::DeferredTree{tree, selected};
        return;
    }
    state->filling_tree = true;
    viewer::fill_tree(*state, control, tree, selected);
    state->filling_tree = false;
}

// The copies for the scope of a node of the pinned tree or of the history
// put in use, those of the other scope kept aside: going back to a node of
// that scope takes no copy again while the store is unchanged.
void put_in_use(App& app, bool pinned) {
    const auto of_scope = [pinned](const std::optional<viewer::SearchList>& list) {
        return list && list->scope.pinned == pinned;
    };
    if (!of_scope(app.search_list) && (app.search_list || of_scope(app.other_search_list)))
        std::swap(app.search_list, app.other_search_list);
}

void let_outdated_copies_go(App& app, uint64_t revision) {
    for (auto* list : {&app.search_list, &app.other_search_list})
        if (*list && (*list)->scope.revision != revision) list->reset();
}

bool pinned_scope(const viewer::NodeKey& node) { return node.kind == viewer::NodeKey::Kind::Pinned; }

}  // namespace

void refresh_viewer(App& app, HWND viewer, bool reset) {
    app.refresh_pending = false;
    viewer::ViewRequest request;
    request.grouping = app.config->read([](const config::Config& c) { return c.history.grouping; });
    request.search_text = app.search_text;
    request.selected = app.selected_node;
    put_in_use(app, pinned_scope(request.selected));
    if (app.search_list) request.held = app.search_list->scope;

    // A search is on its way: the worker's planning, its reading ahead and
    // its listing of the texts' files wait until its pass takes the turn.
    // Under Wine they made this look at the store take a third longer.
    if (!request.search_text.empty() && app.search_channels && app.search_channels->turn)
        app.search_channels->turn->hold_for(kSearchOnItsWay);
    viewer::StoreView view;
    {
        auto data = app.store->lock_data();
        if (!data) return;
        view = viewer::look_at_store(**data, request);
    }
    app.last_revision = view.revision;
    put_in_use(app, pinned_scope(view.effective));
    let_outdated_copies_go(app, view.revision);

    show_history_count(viewer, view.history_length);
    const bool changed = reset || !(view.effective == app.selected_node);
    app.selected_node = view.effective;
    if (!app.last_tree || *app.last_tree != view.tree) {
        show_tree(viewer, view.tree, view.effective);
        app.last_tree = std::move(view.tree);
    }

    if (!view.search) {
        app.pending_search.reset();
        app.listed_search.reset();
        viewer::show_search_progress(viewer, viewer::SearchProgress::None);
        const auto selected = viewer::refresh_list(viewer, std::move(view.rows), changed);
        app.refresh_preview(viewer, selected);
        // After a show, a node chosen or the search emptied, unless what
        // the store holds for the node's scope was taken already (taken
        // again at each node chosen, it cost the user interface 31 to 40 ms
        // at 30,000 entries); not after each capture: taken again copy after
        // copy, the copies left Wine's heap holding 24 MB more after 1,000
        // copies.
        if (app.search_channels && reset) ::SetTimer(viewer, viewer::TIMER_SEARCH_PREPARE, 0, nullptr);
        return;
    }
    // Until the search's answer arrives the list keeps its rows.
    if (view.search_sources) app.search_list = viewer::make_search_list(std::move(*view.search_sources), *view.search);
    search::Search request_to_send{app.search_text, app.search_list->candidates, ++app.search_generation};
    const bool reset_selection = changed || (app.pending_search && app.pending_search->reset_selection);
    // A search sent again for a store change began with the one it replaces.
    uint64_t choices = 0;
    if (!changed && app.pending_search) choices = app.pending_search->choices_at_start;
    else if (const auto* state = viewer::find_viewer_state(viewer)) choices = state->list_choice.made;
    app.pending_search = PendingSearch{app.search_list->sources, request_to_send.generation, reset_selection, choices,
                                       app.search_text};
    if (app.search_channels) (void)app.search_channels->requests.send(std::move(request_to_send));
}

// The first key's look at the store (its every entry copied) took as long
// as the rest of its way to the rows at 30,000 entries: taken while the
// viewer idles, it is ready when the key comes, unless the store changed.
void App::prepare_search(HWND viewer) {
    if (!search_channels || search_list || !search_text.empty() || !::IsWindowVisible(viewer)) return;
    // As for a search on its way: beside the planning that a show begins,
    // this took twice as long, and a key typed meanwhile waited for it.
    auto& turn = search_channels->turn;
    if (turn) turn->hold_for(kSearchOnItsWay);
    std::optional<viewer::SearchLook> look;
    {
        auto data = store->lock_data();
        if (!data) return;
        look = viewer::look_for_search(**data, selected_node);
    }
    search_list = viewer::make_search_list(std::move(look->sources), look->scope);
    if (turn) turn->go_on();
}

void refresh_viewer_if_visible(App& app, HWND viewer) {
    if (::IsWindowVisible(viewer)) refresh_viewer(app, viewer, false);
    else app.refresh_pending = true;
}

}  // namespace app
