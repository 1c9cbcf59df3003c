/*
 * Builds the viewer's tree as plain values and answers questions about it. build_tree makes the
 * two roots. find_tree_node decides whether a key still exists, which store_view uses to keep or
 * drop a selection. flatten_node_keys lists keys in the pre-order that the tree control's lParams
 * index into.
 */
#include "viewer/tree_model.hpp"

#include <fmt/format.h>

#include "store/grouping.hpp"
#include "store/pinned_tree.hpp"

namespace viewer {

std::vector<TreeNode> build_tree(uint64_t history_length, const config::HistoryGroupingConfig& grouping,
                                 const store::PinnedList& pinned) {
    TreeNode history{std::string(kHistoryRootLabel), {}, NodeKey::history_root()};
    if (grouping.enabled) {
        // Each group's key is its index in this list; store_view recomputes the same list to find
        // that group's range.
        auto groups = store::group_history(history_length, grouping).groups;
        history.children.reserve(groups.size());
        for (uint64_t i = 0; i < groups.size(); ++i)
            history.children.push_back({std::move(groups[i].label), {}, NodeKey::history_group(i)});
    }
    // The pinned root's children come ready-made from list_pinned_folders.
    TreeNode pins{std::string(kPinnedRootLabel), store::list_pinned_folders(pinned), NodeKey::pinned_root()};
    std::vector<TreeNode> roots;
    // Exactly two roots, history first, then pinned.
    roots.reserve(2);
    roots.push_back(std::move(history));
    roots.push_back(std::move(pins));
    return roots;
}

bool find_tree_node(const std::vector<TreeNode>& nodes, const NodeKey& key) {
    for (const auto& node : nodes) {
        // Stops at the first node whose key compares equal, searching a node's children before its
        // later siblings.
        if (node.key == key || find_tree_node(node.children, key)) return true;
    }
    return false;
}

void flatten_node_keys(const std::vector<TreeNode>& nodes, std::vector<NodeKey>& out) {
    for (const auto& node : nodes) {
        out.push_back(node.key);
        flatten_node_keys(node.children, out);
    }
}

std::string history_root_text(std::string_view label, uint64_t count) { return fmt::format("{} ({})", label, count); }

}  // namespace viewer
