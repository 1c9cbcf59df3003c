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

struct ViewRequest {
    config::HistoryGroupingConfig grouping;
    std::string search_text;  // trimmed and lower-cased; empty = no search
    NodeKey selected;
};

struct StoreView {
    std::vector<TreeNode> tree;
    // The selected node, or the history root when the tree no longer has it.
    NodeKey effective;
    uint64_t history_length = 0;
    uint64_t revision = 0;
    std::vector<ListRow> rows;  // without a search
    // With a search: every history entry, or every pinned item when a pinned
    // node is shown, in list order.
    std::optional<std::vector<RowSource>> search_sources;
};

StoreView look_at_store(const store::StoreData& data, const ViewRequest& request);

}  // namespace viewer
