#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "config/config.hpp"
#include "store/records.hpp"
#include "viewer/view_rows.hpp"

// The viewer's tree as plain values: the history root with its numbered
// group folders, the pinned root with the pinned folders.
namespace viewer {

inline constexpr std::string_view kHistoryRootLabel = "履歴";
inline constexpr std::string_view kPinnedRootLabel = "ピン留め";

// The two roots for a history of `history_length` entries and the pinned
// tree. Without grouping the history root has no children.
std::vector<TreeNode> build_tree(uint64_t history_length, const config::HistoryGroupingConfig& grouping,
                                 const store::PinnedList& pinned);

// Whether the forest holds a node with the key (depth first).
bool find_tree_node(const std::vector<TreeNode>& nodes, const NodeKey& key);

// The keys of the nodes in pre-order: a node, then its children.
void flatten_node_keys(const std::vector<TreeNode>& nodes, std::vector<NodeKey>& out);

// The history root's label as the tree shows it: "履歴 (12)".
std::string history_root_text(std::string_view label, uint64_t count);

}  // namespace viewer
