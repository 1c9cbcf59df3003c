#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/entry_id.hpp"

// The viewer's tree as plain values. The pinned tree hands out its folders in
// this form, and the viewer builds the rest of its tree around them.
namespace store {

// The identity of a tree node.
struct NodeKey {
    enum class Kind : uint8_t { HistoryRoot = 0, HistoryGroup = 1, Pinned = 2, None = 255 };

    Kind kind = Kind::HistoryRoot;
    uint64_t group = 0;   // HistoryGroup: the group's index, 0 for the first
    bool folder = false;  // Pinned: a pinned folder (else the pinned root)
    EntryId id;           // Pinned folder: the folder's id

    static NodeKey history_root() { return {}; }
    static NodeKey history_group(uint64_t index) { return {Kind::HistoryGroup, index, false, {}}; }
    static NodeKey pinned_root() { return {Kind::Pinned, 0, false, {}}; }
    static NodeKey pinned_folder(const EntryId& id) { return {Kind::Pinned, 0, true, id}; }
    static NodeKey none() { return {Kind::None, 0, false, {}}; }

    bool is_pinned_folder() const { return kind == Kind::Pinned && folder; }

    // Only the fields that the kind gives meaning to are compared, and "no
    // node" equals nothing, not even itself: a lookup by it finds nothing.
    friend bool operator==(const NodeKey& a, const NodeKey& b) {
        if (a.kind != b.kind) return false;
        switch (a.kind) {
        case Kind::HistoryRoot: return true;
        case Kind::HistoryGroup: return a.group == b.group;
        case Kind::Pinned: return a.folder == b.folder && (!a.folder || a.id == b.id);
        case Kind::None: return false;
        }
        return false;
    }
};

// One node of the viewer's tree. Equal nodes have byte-equal labels, equal
// keys and pairwise equal children in order.
struct TreeNode {
    std::string label;
    std::vector<TreeNode> children;
    NodeKey key;

    friend bool operator==(const TreeNode&, const TreeNode&) = default;
};

}  // namespace store
