/*
 * Applies one edit at a time to a caller's copy of the pinned tree and says whether the copy
 * changed. Each edit finds its nodes through the store's tree helpers and refuses with a
 * StoreOpError kind when a lookup or a name check fails. It reports Unchanged when the result
 * would equal the start. Names and titles are trimmed before they are compared or stored, and an
 * empty item title is filled in through the caller's AutomaticTitle.
 */
#include "ops/pinned_edits.hpp"

#include <algorithm>

#include "store/entry_rules.hpp"
#include "store/pinned_tree.hpp"
#include "tools/format_names.hpp"
#include "tools/unicode_text.hpp"
#include "utf/chars.hpp"

namespace ops {
namespace {

using Kind = store::StoreOpError::Kind;

// True when find_pinned_folder finds `id` from any of the folder's children; the folder itself is
// checked separately by move_pinned_node.
bool contains_folder(const store::PinnedFolder& folder, const store::EntryId& id) {
    return std::ranges::any_of(folder.children,
                               [&](const store::PinnedNode& child) { return store::find_pinned_folder(id, child); });
}

// The index within this one list only, not within its subfolders.
std::optional<size_t> position_of(const store::PinnedList& list, const store::EntryId& id) {
    const auto found = std::ranges::find_if(list, [&](const store::PinnedNode& n) { return n.id() == id; });
    if (found == list.end()) return std::nullopt;
    return static_cast<size_t>(found - list.begin());
}

}  // namespace

std::string trimmed_name(std::string_view typed) { return std::string(utf::trim_space(typed)); }

EditResult move_pinned_node(store::PinnedList& tree, const PinnedFolderRef& destination,
                            const std::optional<store::EntryId>& anchor, const store::EntryId& node) {
    // The parent lookup doubles as the check that the node exists; `moving` is null unless the
    // node is a folder.
    const auto parent = store::find_pinned_parent(tree, node);
    if (!parent) return store::refused(Kind::ItemNotFound);
    const store::PinnedFolder* moving = store::find_pinned_folder_mut(tree, node);
    if (destination) {
        if (!store::find_pinned_folder_mut(tree, *destination)) return store::refused(Kind::FolderNotFound);
        // A folder may go neither into itself nor into a folder below it, while an item may go
        // into any folder.
        if (*destination == node || (moving && contains_folder(*moving, *destination))) return store::refused(Kind::MoveIntoSelf);
    }
    const store::PinnedList* children = store::folder_children(tree, destination);
    if (!children) return store::refused(Kind::FolderNotFound);
    const bool same_list = parent->folder == destination;

    // This is the index the node should end up in front of, where children->size() means the end.
    size_t before = children->size();
    if (anchor) {
        // Anchoring a node on itself only makes sense inside its own list, where the order stays
        // as it is.
        if (*anchor == node) {
            if (same_list) return TreeEdit::Unchanged;
            return store::refused(Kind::FolderNotFound);
        }
        const auto at = position_of(*children, *anchor);
        if (!at) return store::refused(Kind::FolderNotFound);
        before = *at;
    }
    if (same_list) {
        const auto at = position_of(*children, node);
        if (!at) return store::refused(Kind::ItemNotFound);
        // The node is already directly before the anchor, or already last when there is no anchor;
        // for example, a node at 2 with the anchor at 3 gives 2 + 1 == 3, so nothing moves.
        if (*at + 1 == before) return TreeEdit::Unchanged;
    } else if (moving && store::folder_name_taken(*children, trimmed_name(moving->title), std::nullopt)) {
        return store::refused(Kind::DuplicateFolderName);
    }

    // Removing the node shifts the indices in the list it left, so the anchor is looked up again
    // in `target` instead of reusing `before`.
    auto removed = store::remove_pinned_node(tree, node);
    if (!removed) return store::refused(Kind::ItemNotFound);
    store::PinnedList* target = store::folder_children_mut(tree, destination);
    if (!target) return store::refused(Kind::FolderNotFound);
    const auto position = anchor ? position_of(*target, *anchor) : std::nullopt;
    store::insert_pinned_node(*target, position.value_or(target->size()), std::move(*removed));
    return TreeEdit::Changed;
}

EditResult shift_pinned_node(store::PinnedList& tree, store::MoveDirection direction, const store::EntryId& node) {
    switch (store::move_pinned_node_by_one(tree, node, direction)) {
    case store::MoveResult::Moved:
        return TreeEdit::Changed;
    case store::MoveResult::NotMoved:
        return TreeEdit::Unchanged;
    case store::MoveResult::NotFound:
        break;
    }
    return store::refused(Kind::ItemNotFound);
}

EditResult create_pinned_folder(store::PinnedList& tree, std::string_view name, const PinnedFolderRef& parent,
                                const store::EntryId& id) {
    std::string trimmed = trimmed_name(name);
    if (trimmed.empty()) return store::refused(Kind::EmptyFolderName);
    store::PinnedList* children = store::folder_children_mut(tree, parent);
    if (!children) return store::refused(Kind::FolderNotFound);
    if (store::folder_name_taken(*children, trimmed, std::nullopt)) return store::refused(Kind::DuplicateFolderName);
    children->push_back(store::PinnedNode{store::PinnedFolder{id, std::move(trimmed), {}}});
    return TreeEdit::Changed;
}

EditResult rename_pinned_folder(store::PinnedList& tree, std::string_view name, const store::EntryId& folder) {
    store::PinnedFolder* renamed = store::find_pinned_folder_mut(tree, folder);
    if (!renamed) return store::refused(Kind::ItemNotFound);
    std::string trimmed = trimmed_name(name);
    if (trimmed.empty()) return store::refused(Kind::EmptyFolderName);
    // A rename to the same trimmed name, such as "Work " for "Work", is Unchanged and skips the
    // duplicate check.
    if (trimmed == trimmed_name(renamed->title)) return TreeEdit::Unchanged;
    const auto parent = store::find_pinned_parent(tree, folder);
    const store::PinnedList* siblings = parent ? store::folder_children(tree, parent->folder) : nullptr;
    if (!siblings) return store::refused(Kind::ItemNotFound);
    // The folder itself is passed as the one to ignore, so it never clashes with its own name.
    if (store::folder_name_taken(*siblings, trimmed, folder)) return store::refused(Kind::DuplicateFolderName);
    renamed->title = std::move(trimmed);
    return TreeEdit::Changed;
}

EditResult rename_pinned_item(store::PinnedList& tree, std::string_view title, const store::EntryId& item,
                              const AutomaticTitle& automatic_title) {
    store::EntryMeta* renamed = store::find_pinned_item_mut(tree, item);
    if (!renamed) return store::refused(Kind::ItemNotFound);
    std::optional<std::string> next = trimmed_name(title);
    // When the title is empty after trimming, the caller's AutomaticTitle decides, and a nullopt
    // from it leaves the item without a title.
    if (next->empty()) {
        auto automatic = automatic_title(*renamed);
        if (!automatic) return std::unexpected(std::move(automatic.error()));
        next = std::move(*automatic);
    }
    // These are compared as optionals, so an untitled item that gets no automatic title is
    // Unchanged.
    if (next == renamed->title) return TreeEdit::Unchanged;
    renamed->title = std::move(next);
    return TreeEdit::Changed;
}

std::optional<std::string> title_from_text_start(const std::vector<uint8_t>& unicode_text) {
    // The preview's rule: up to the first unit 0, at most 400 units, then the
    // first 200 characters.
    const auto preview = store::entry_preview({store::StoredFormat{std::string(text::kUnicodeTextFormat), unicode_text, text::kUnicodeTextFormatId}});
    return preview ? text::first_line_title(*preview) : std::nullopt;
}

}  // namespace ops
