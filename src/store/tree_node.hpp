#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "store/entry_id.hpp"

namespace store {

// The key of a node of the viewer's tree: a kind, a folder flag and 16 bytes
// that hold an EntryId (or, for a history group folder, its index).
struct NodeKey {
    static constexpr uint8_t kPinnedKind = 2;

    uint8_t kind = 0;
    uint8_t folder = 0;
    std::array<uint8_t, 16> bytes{};

    static NodeKey pinned_folder(const EntryId& id) { return {kPinnedKind, 1, id.bytes}; }

    friend bool operator==(const NodeKey&, const NodeKey&) = default;
};

// One node of the viewer's tree.
struct TreeNode {
    std::string label;
    std::vector<TreeNode> children;
    NodeKey key;

    friend bool operator==(const TreeNode&, const TreeNode&) = default;
};

}  // namespace store
