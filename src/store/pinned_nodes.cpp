/*
 * Converts between the pinned tree and the flat NodeMeta rows of pinned.toml. TreeBuilder indexes
 * node positions by parent once; children_of then builds each level, sorted by order, and recurses
 * through read_node_meta for folders. The two seen sets, owned by the caller, catch folders
 * reached twice and nodes never reached. flatten_pinned_tree writes rows in preorder with order
 * set to the sibling position, and pinned_tree_depth counts levels without recursion.
 */
#include "store/pinned_nodes.hpp"

#include <algorithm>
#include <unordered_map>

#include <fmt/format.h>

#include "store/blob_names.hpp"

namespace store {
namespace {

// Selecting each folder's children by a walk over all nodes would cost the
// square of the node count; the children are indexed by parent once instead.
class TreeBuilder {
public:
    // Positions are pushed in file order, so each parent's list starts in file order before
    // sorting.
    TreeBuilder(const std::vector<NodeMeta>& nodes, IdSet& seen_nodes, IdSet& seen_folders)
        : nodes_(nodes), seen_nodes_(seen_nodes), seen_folders_(seen_folders) {
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (nodes[i].parent_id) {
                by_parent_[*nodes[i].parent_id].push_back(i);
            } else {
                top_.push_back(i);
            }
        }
    }

    std::expected<PinnedList, StoreError> children_of(const OptionalFolder& parent, size_t depth) {
        std::vector<size_t> selected;
        if (!parent) {
            selected = top_;
        } else if (auto it = by_parent_.find(*parent); it != by_parent_.end()) {
            selected = it->second;
        }
        // An empty level returns before the depth check, so an empty folder at the deepest allowed
        // level is accepted.
        if (selected.empty()) return PinnedList{};
        // depth is the level of the children being built, so a folder at level kMaxPinnedDepth
        // that has children fails here.
        if (depth > kMaxPinnedDepth) {
            return std::unexpected(StoreError::parse(std::string(kPinnedIndexFile), pinned_depth_fault_text()));
        }
        // Stable sort keeps file order among equal orders: orders 2, 0, 2 at positions 0, 1, 2
        // come out as positions 1, 0, 2.
        std::stable_sort(selected.begin(), selected.end(),
                         [&](size_t a, size_t b) { return nodes_[a].order < nodes_[b].order; });

        PinnedList out;
        out.reserve(selected.size());
        for (size_t i : selected) {
            auto node = read_node_meta(nodes_[i], depth);
            if (!node) return std::unexpected(std::move(node.error()));
            out.push_back(std::move(*node));
        }
        return out;
    }

private:
    std::expected<PinnedNode, StoreError> read_node_meta(const NodeMeta& node, size_t depth) {
        // Items are counted too; since the set keeps distinct ids, a repeated id leaves the count
        // below the node count.
        seen_nodes_.insert(node.id);
        if (node.kind == "item") {
            if (auto checked = check_blob_names(kPinnedIndexFile, node.formats); !checked) {
                return std::unexpected(std::move(checked.error()));
            }
            // A missing modified becomes 0.0; pinned items carry hash 0 and no preview.
            return PinnedNode{EntryMeta{node.id, node.title, node.modified.value_or(0.0), 0, std::nullopt, node.formats}};
        }
        if (node.kind == "folder") {
            // A folder reached twice would otherwise be built again without end.
            if (!seen_folders_.insert(node.id).second) return std::unexpected(StoreError::broken_pinned_tree());
            auto children = children_of(node.id, depth + 1);
            if (!children) return std::unexpected(std::move(children.error()));
            // A folder without a title gets an empty one.
            return PinnedNode{PinnedFolder{node.id, node.title.value_or(""), std::move(*children)}};
        }
        // Any other kind ends the whole build as a Parse error naming that kind.
        return std::unexpected(StoreError::parse(
            std::string(kPinnedIndexFile), fmt::format("kind が item・folder のどちらでもない項目があります（{}）", node.kind)));
    }

    const std::vector<NodeMeta>& nodes_;
    IdSet& seen_nodes_;
    IdSet& seen_folders_;
    std::vector<size_t> top_;
    std::unordered_map<EntryId, std::vector<size_t>> by_parent_;
};

}  // namespace

std::string pinned_depth_fault_text() {
    return fmt::format("フォルダの階層が深すぎます（{} 階層まで）", kMaxPinnedDepth);
}

void flatten_pinned_tree(const PinnedList& list, const OptionalFolder& parent, std::vector<NodeMeta>& out) {
    for (size_t i = 0; i < list.size(); ++i) {
        // The sibling position becomes order, so sorting on read restores the same sequence.
        const auto order = static_cast<uint32_t>(i);
        if (const PinnedFolder* folder = list[i].folder()) {
            // Folder rows carry no modified time and no formats.
            out.push_back({folder->id, parent, order, "folder", folder->title, std::nullopt, {}});
            flatten_pinned_tree(folder->children, folder->id, out);
        } else {
            const EntryMeta& item = *list[i].item();
            out.push_back({item.id, parent, order, "item", item.title, item.modified, item.formats});
        }
    }
}

size_t pinned_tree_depth(const PinnedList& list) {
    // Each pending entry pairs a child list with its level; the top level is 1.
    std::vector<std::pair<const PinnedList*, size_t>> pending{{&list, 1}};
    size_t deepest = 0;
    while (!pending.empty()) {
        const auto [children, depth] = pending.back();
        pending.pop_back();
        // Only a non-empty list counts as a level: a top level holding one empty folder has depth
        // 1.
        if (!children->empty()) deepest = std::max(deepest, depth);
        for (const auto& node : *children) {
            if (const PinnedFolder* folder = node.folder()) pending.push_back({&folder->children, depth + 1});
        }
    }
    return deepest;
}

std::expected<PinnedList, StoreError> build_pinned_tree(const std::vector<NodeMeta>& nodes, const OptionalFolder& parent,
                                                        IdSet& seen_nodes, IdSet& seen_folders) {
    // The top call starts at level 1, matching pinned_tree_depth's count.
    return TreeBuilder(nodes, seen_nodes, seen_folders).children_of(parent, 1);
}

std::expected<PinnedList, StoreError> pinned_tree_from_nodes(const std::vector<NodeMeta>& nodes) {
    IdSet seen_nodes, seen_folders;
    auto tree = build_pinned_tree(nodes, std::nullopt, seen_nodes, seen_folders);
    if (!tree) return tree;
    // Three nodes where one names a parent id that no node has: only two are seen, and 2 differs
    // from 3; a loop of folders or a repeated id shows the same way.
    if (seen_nodes.size() != nodes.size()) return std::unexpected(StoreError::broken_pinned_tree());
    return tree;
}

}  // namespace store
