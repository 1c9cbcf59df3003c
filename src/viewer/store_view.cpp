/*
 * Builds one snapshot of the store for the viewer. look_at_store makes the tree and picks the node
 * to show, falling back to the history root when the selected node is gone. Without a search it
 * copies that node's rows. With a search it records the search scope, and copies the candidate
 * entries only when the caller does not already hold them for that scope. look_for_search returns
 * the scope and candidates for a node directly.
 */
#include "viewer/store_view.hpp"

#include <algorithm>

#include "store/grouping.hpp"
#include "store/pinned_tree.hpp"
#include "viewer/entry_row.hpp"
#include "viewer/tree_model.hpp"

namespace viewer {

namespace {

using Kind = NodeKey::Kind;

// Copies the history entries in [start, end) as rows. end is clamped to the history size, and an
// empty or inverted range adds nothing. Example: a history of 10 with start 8 and end 20 gives
// rows for entries 8 and 9.
void add_history_rows(const store::StoreData& data, uint64_t start, uint64_t end, std::vector<ListRow>& rows) {
    end = std::min<uint64_t>(end, data.history.size());
    if (start >= end) return;
    rows.reserve(end - start);
    for (auto it = data.history.begin() + static_cast<std::ptrdiff_t>(start),
              last = data.history.begin() + static_cast<std::ptrdiff_t>(end);
         it != last; ++it)
        rows.push_back(history_row(*it));
}

std::vector<ListRow> node_rows(const store::StoreData& data, const ViewRequest& request, const NodeKey& key) {
    std::vector<ListRow> rows;
    const uint64_t length = data.history.size();
    switch (key.kind) {
    case Kind::HistoryRoot:
        // With grouping on, the root lists only the first visible_items entries; without it, the
        // whole history.
        add_history_rows(data, 0, request.grouping.enabled ? request.grouping.visible_items : length, rows);
        break;
    case Kind::HistoryGroup: {
        // Groups are recomputed from the current length with the same grouping build_tree uses, so
        // key.group indexes the same list. An index past the end gives no rows.
        const auto groups = store::group_history(length, request.grouping).groups;
        if (key.group < groups.size()) add_history_rows(data, groups[key.group].start, groups[key.group].end, rows);
        break;
    }
    case Kind::Pinned: {
        // A folder key asks for that folder's children, otherwise nullopt asks for the top level.
        // When folder_children returns null, no rows are produced.
        const auto* children =
            store::folder_children(data.pinned, key.folder ? store::OptionalFolder(key.id) : std::nullopt);
        if (!children) break;
        rows.reserve(children->size());
        for (const auto& child : *children)
            rows.push_back(child.is_folder() ? folder_row(*child.folder()) : pinned_item_row(*child.item()));
        break;
    }
    case Kind::None:
        break;
    }
    return rows;
}

std::vector<RowSource> search_sources(const store::StoreData& data, const NodeKey& key) {
    std::vector<RowSource> sources;
    // Any pinned node, root or folder, searches every pinned item gathered from the whole pinned
    // tree, not only the node's own children.
    if (key.kind == Kind::Pinned) {
        std::vector<store::EntryMeta> items;
        for (const auto& node : data.pinned) store::collect_pinned_items(node, items);
        sources.reserve(items.size());
        for (auto& item : items) sources.push_back({std::move(item), {}, true});
        return sources;
    }
    // Every other kind, None included, searches the whole history in history order.
    sources.reserve(data.history.size());
    for (const auto& entry : data.history) sources.push_back(history_source(entry));
    return sources;
}

// The scope separates only pinned from history, plus the revision. Two pinned folders share a
// scope, which matches search_sources ignoring the folder.
SearchScope search_scope(const store::StoreData& data, const NodeKey& node) {
    return {node.kind == Kind::Pinned, data.revision};
}

}  // namespace

StoreView look_at_store(const store::StoreData& data, const ViewRequest& request) {
    StoreView view;
    view.history_length = data.history.size();
    view.tree = build_tree(view.history_length, request.grouping, data.pinned);
    // A selection the new tree no longer has, such as a group beyond a shrunken history, falls
    // back to the history root.
    view.effective = find_tree_node(view.tree, request.selected) ? request.selected : NodeKey::history_root();
    view.revision = data.revision;
    if (request.search_text.empty()) {
        view.rows = node_rows(data, request, view.effective);
    } else {
        view.search = search_scope(data, view.effective);
        // When the held scope equals this one (same kind, unchanged revision), search_sources
        // stays nullopt and the caller keeps using its own copy.
        if (request.held != view.search) view.search_sources = search_sources(data, view.effective);
    }
    return view;
}

SearchLook look_for_search(const store::StoreData& data, const NodeKey& node) {
    return {search_scope(data, node), search_sources(data, node)};
}

}  // namespace viewer
