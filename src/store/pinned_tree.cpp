/*
 * Walks and edits the pinned tree, a vector of nodes that each hold either an item record or a
 * folder with its own child vector. Every search recurses depth first and returns at its first
 * match. The mutable finders reuse the const ones through const_cast, which is sound because the
 * caller passed the tree non-const. Moves and removals first find the sibling list that holds a
 * node and its index there, then edit only that list. Folder chooser rows are built in pre-order,
 * and each row carries guide codes derived from its ancestors' positions.
 */
#include "store/pinned_tree.hpp"

#include <algorithm>
#include <utility>

#include "utf/chars.hpp"

namespace store {
namespace {

// A node's place: its list and its index there. Looks at the whole list
// first and only then inside each folder, which is the order moves and
// removals use.
std::pair<PinnedList*, size_t> locate_by_level(PinnedList& list, const EntryId& id) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].id() == id) return {&list, i};
    }
    for (auto& node : list) {
        if (auto* folder = node.folder()) {
            // The returned list pointer points into this subtree, so it stays valid only while
            // none of the lists holding it is resized.
            if (auto found = locate_by_level(folder->children, id); found.first) return found;
        }
    }
    // A null list pointer means not found, and the index 0 then has no meaning.
    return {nullptr, 0};
}

// Each top node goes to find_pinned_folder, which checks the node itself and then its descendants,
// so a folder at any depth is matched.
const PinnedList* find_folder_children(const PinnedList& list, const EntryId& id) {
    for (const auto& node : list) {
        if (const PinnedFolder* found = find_pinned_folder(id, node)) return &found->children;
    }
    return nullptr;
}

void collect_folder_rows(const PinnedList& list, std::vector<TreeNode>& out) {
    for (const auto& node : list) {
        if (const auto* folder = node.folder()) {
            // Only folders become rows, and items at every level are skipped. A folder's
            // subfolders are collected into its own row's children before the row is moved out, so
            // they nest under it rather than becoming siblings.
            TreeNode row{folder->title, {}, NodeKey::pinned_folder(folder->id)};
            collect_folder_rows(folder->children, row.children);
            out.push_back(std::move(row));
        }
    }
}

}  // namespace

const PinnedFolder* find_pinned_folder(const EntryId& id, const PinnedNode& node) {
    const PinnedFolder* folder = node.folder();
    if (!folder) return nullptr;
    // The node itself is checked before its children, so an outer folder with the id is returned
    // without descending.
    if (folder->id == id) return folder;
    for (const auto& child : folder->children) {
        if (const PinnedFolder* found = find_pinned_folder(id, child)) return found;
    }
    return nullptr;
}

const EntryMeta* find_pinned_item(const PinnedList& list, const EntryId& id) {
    for (const auto& node : list) {
        if (const EntryMeta* item = node.item()) {
            if (item->id == id) return item;
        } else if (const EntryMeta* found = find_pinned_item(node.folder()->children, id)) {
            return found;
        }
    }
    return nullptr;
}

PinnedFolder* find_pinned_folder_mut(PinnedList& list, const EntryId& id) {
    for (auto& node : list) {
        if (const PinnedFolder* found = find_pinned_folder(id, node)) return const_cast<PinnedFolder*>(found);
    }
    return nullptr;
}

EntryMeta* find_pinned_item_mut(PinnedList& list, const EntryId& id) {
    return const_cast<EntryMeta*>(find_pinned_item(list, id));
}

const PinnedList* folder_children(const PinnedList& list, const OptionalFolder& folder) {
    // An absent folder means the top level, which returns list itself. A named folder that does
    // not exist gives null.
    return folder ? find_folder_children(list, *folder) : &list;
}

PinnedList* folder_children_mut(PinnedList& list, const OptionalFolder& folder) {
    return const_cast<PinnedList*>(folder_children(list, folder));
}

std::optional<PinnedParent> find_pinned_parent(const PinnedList& list, const EntryId& id) {
    for (const auto& node : list) {
        // A match at this level returns a parent with no folder. Each enclosing call sets its own
        // id only while the field is still empty, so the innermost folder wins. Example: an id
        // inside B, where B is inside A, gives {} at B's level, B's call sets B, and A's call
        // leaves it.
        if (node.id() == id) return PinnedParent{};
        if (const auto* folder = node.folder()) {
            if (auto found = find_pinned_parent(folder->children, id)) {
                if (!found->folder) found->folder = folder->id;
                return found;
            }
        }
    }
    return std::nullopt;
}

PinnedCounts count_pinned_nodes(const PinnedNode& node) {
    const auto* folder = node.folder();
    // An item counts as {1, 0}. A folder starts at {0, 1} and adds each child's counts, so a
    // folder holding one item and one empty folder gives {1, 2}.
    if (!folder) return {1, 0};
    PinnedCounts counts{0, 1};
    for (const auto& child : folder->children) {
        const PinnedCounts c = count_pinned_nodes(child);
        counts.items += c.items;
        counts.folders += c.folders;
    }
    return counts;
}

void collect_pinned_items(const PinnedNode& node, std::vector<EntryMeta>& out) {
    if (const EntryMeta* item = node.item()) {
        out.push_back(*item);
        return;
    }
    for (const auto& child : node.folder()->children) collect_pinned_items(child, out);
}

MoveResult move_pinned_node_by_one(PinnedList& list, const EntryId& id, MoveDirection direction) {
    // The swap happens within the node's own sibling list, so a move never takes a node into or
    // out of a folder.
    const auto [siblings, i] = locate_by_level(list, id);
    if (!siblings) return MoveResult::NotFound;
    const bool down = direction == MoveDirection::Down;
    // Up at index 0 or down at the last index leaves the list unchanged. Example: with three
    // siblings, moving index 2 down checks 2 + 1 == 3 and returns NotMoved.
    if (down ? i + 1 == siblings->size() : i == 0) return MoveResult::NotMoved;
    std::swap((*siblings)[i], (*siblings)[down ? i + 1 : i - 1]);
    return MoveResult::Moved;
}

std::optional<PinnedNode> remove_pinned_node(PinnedList& list, const EntryId& id) {
    const auto [siblings, i] = locate_by_level(list, id);
    if (!siblings) return std::nullopt;
    // The node is moved out before erase destroys the slot. A folder takes its whole subtree with
    // it.
    PinnedNode node = std::move((*siblings)[i]);
    siblings->erase(siblings->begin() + static_cast<std::ptrdiff_t>(i));
    return node;
}

void insert_pinned_node(PinnedList& list, size_t position, PinnedNode node) {
    // Clamping the position to the size makes any position past the end append.
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(position, list.size())), std::move(node));
}

bool folder_name_taken(const PinnedList& list, std::string_view name, const OptionalFolder& leave_out) {
    return std::any_of(list.begin(), list.end(), [&](const PinnedNode& node) {
        const auto* folder = node.folder();
        // Only the list's direct folders are compared. An absent leave_out is unequal to every id,
        // so no folder is skipped then. A present one lets a folder keep its own name on rename.
        return folder && folder->id != leave_out && utf::trim_space(folder->title) == name;
    });
}

std::vector<TreeNode> list_pinned_folders(const PinnedList& list) {
    std::vector<TreeNode> rows;
    collect_folder_rows(list, rows);
    return rows;
}

std::vector<DestinationRow> pinned_destination_rows(const PinnedList& top, const OptionalFolder& leave_out) {
    // The first row is the top-level destination, at depth 0 with no guides and no folder. Folders
    // then start at depth 1 with an empty guide prefix.
    std::vector<DestinationRow> rows{{std::string(kTopLevelDestination), {}, 0, std::nullopt}};
    flatten_pinned_folders(top, 1, {}, leave_out, rows);
    return rows;
}

void flatten_pinned_folders(const PinnedList& list, uint64_t depth, const std::vector<uint8_t>& guides,
                            const OptionalFolder& leave_out, std::vector<DestinationRow>& out) {
    // Shown folders are gathered first so that "last" means the last shown folder, not the last
    // node: items and the left-out folder do not count. Skipping leave_out here also skips its
    // whole subtree, because the recursion never reaches it.
    std::vector<const PinnedFolder*> shown;
    for (const auto& node : list) {
        const auto* folder = node.folder();
        if (folder && folder->id != leave_out) shown.push_back(folder);
    }
    for (size_t k = 0; k < shown.size(); ++k) {
        const bool last = k + 1 == shown.size();
        auto own_guides = guides;
        // A row gets its ancestors' prefix plus 3 when it is last, or 2 otherwise. Its children
        // inherit the prefix plus 1 or 0. Example: top folders A and B, with C inside A, give A
        // [2], C [0,3] and B [3].
        own_guides.push_back(last ? 3 : 2);
        out.push_back({shown[k]->title, std::move(own_guides), depth, shown[k]->id});
        auto child_guides = guides;
        child_guides.push_back(last ? 1 : 0);
        flatten_pinned_folders(shown[k]->children, depth + 1, child_guides, leave_out, out);
    }
}

}  // namespace store
