#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/entry_id.hpp"
#include "store/entry_label.hpp"
#include "store/records.hpp"
#include "store/tree_node.hpp"

// The rows of the viewer's list and the keys by which the viewer names a tree
// node or a row to the application. Plain values, free of the Windows API.
namespace viewer {

using store::EntryId;
using store::NodeKey;
using store::TreeNode;

enum class RowKind : uint8_t { History = 0, Pinned = 1, None = 2 };

using IconKind = store::EntryIcon;

// A list row as the viewer names it to the application.
struct RowKey {
    RowKind kind = RowKind::None;
    bool folder = false;
    EntryId id;

    friend bool operator==(const RowKey&, const RowKey&) = default;
};

// One row of the list: a history entry, a pinned item or a pinned folder.
struct ListRow {
    bool is_folder = false;
    uint64_t item_count = 0;    // folder rows: items directly inside
    uint64_t folder_count = 0;  // folder rows: folders directly inside
    std::string label;
    std::string formats;  // the format names joined with ", "; empty for folders
    std::optional<std::string> thumbnail;
    EntryId id;
    double modified = 0.0;  // seconds since 1970; 0 for folders
    RowKind row_kind = RowKind::History;
    IconKind icon_kind = IconKind::Other;

    RowKey key() const { return {row_kind, is_folder, id}; }

    friend bool operator==(const ListRow&, const ListRow&) = default;
};

// An entry as it was when a list was built, kept for a search until its
// result arrives. The saved formats and the in-memory names together are
// all of the entry's formats.
struct RowSource {
    store::EntryMeta meta;
    std::vector<std::string> in_memory_names;  // history entries only
    bool pinned = false;

    friend bool operator==(const RowSource&, const RowSource&) = default;
};

}  // namespace viewer
