#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/config.hpp"
#include "store/store.hpp"
#include "viewer/view_rows.hpp"

// One look at the store for the viewer: the tree, the node to show and its
// rows, or the candidates of a search. Runs under the store's data lock and
// only copies.
namespace viewer {

// The entries a search looks at (every pinned item, or the whole history),
// as of a store revision.
struct SearchScope {
    bool pinned = false;
    uint64_t revision = 0;
    friend bool operator==(const SearchScope&, const SearchScope&) = default;
};

struct ViewRequest {
    config::HistoryGroupingConfig grouping;
    std::string search_text;  // trimmed and lower-cased; empty = no search
    NodeKey selected;
    // The scope whose entries the caller holds already; they are not copied
    // again while the store has not changed.
    std::optional<SearchScope> held;
};

struct StoreView {
    std::vector<TreeNode> tree;
    // The selected node, or the history root when the tree no longer has it.
    NodeKey effective;
    uint64_t history_length = 0;
    uint64_t revision = 0;
    std::vector<ListRow> rows;  // without a search
    std::optional<SearchScope> search;  // with a search
    // With a search, unless the held entries are those of its scope: every
    // history entry, or every pinned item when a pinned node is shown, in
    // list order.
    std::optional<std::vector<RowSource>> search_sources;
};

StoreView look_at_store(const store::StoreData& data, const ViewRequest& request);

// What a search over the node would look at, as of now.
struct SearchLook {
    SearchScope scope;
    std::vector<RowSource> sources;
};
SearchLook look_for_search(const store::StoreData& data, const NodeKey& node);

}  // namespace viewer
