#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "store/pinned_tree.hpp"
#include "store/records.hpp"
#include "store/store_error.hpp"

// The pinned tree as the flat node list of pinned.toml: each node names its
// parent folder and its place among its siblings.
namespace store {

inline constexpr std::string_view kPinnedIndexFile = "pinned.toml";

struct NodeMeta {
    EntryId id;
    std::optional<EntryId> parent_id;  // absent at the top level
    uint32_t order = 0;
    std::string kind;                  // "item" or "folder"
    std::optional<std::string> title;
    std::optional<double> modified;
    std::vector<FormatMeta> formats;

    friend bool operator==(const NodeMeta&, const NodeMeta&) = default;
};

// Appends one record per node of the subtrees, each node before its children.
void flatten_pinned_tree(const PinnedList& list, const OptionalFolder& parent, std::vector<NodeMeta>& out);

// The number of levels of the tree (0 for an empty tree), counted without
// recursion so that any tree in memory can be measured.
size_t pinned_tree_depth(const PinnedList& list);

using IdSet = std::unordered_set<EntryId>;

// The children of `parent` (absent: the top level) as complete subtrees:
// selected in file order, sorted stably by `order`. Every node met is added
// to `seen_nodes`; a folder met twice, an unknown kind, a refused blob name
// or a tree deeper than kMaxPinnedDepth ends the build with its error.
std::expected<PinnedList, StoreError> build_pinned_tree(const std::vector<NodeMeta>& nodes, const OptionalFolder& parent,
                                                        IdSet& seen_nodes, IdSet& seen_folders);

// The whole tree; BrokenPinnedTree when some node is not reached from the
// top level (a missing parent, a loop) or an id is repeated.
std::expected<PinnedList, StoreError> pinned_tree_from_nodes(const std::vector<NodeMeta>& nodes);

// The text of the fault of a tree deeper than the index file may hold.
std::string pinned_depth_fault_text();

}  // namespace store
