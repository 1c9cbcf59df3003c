/*
 * commit_new_pinned_item takes a copy of the store's pinned tree and hands it to
 * commit_new_pinned_item_to, which adds the item, saves pinned.toml, then replaces the tree in
 * memory.
 */
#include "store/pinned_commit.hpp"

#include "store/blob_files.hpp"
#include "store/index_files.hpp"

namespace store {

std::expected<void, StoreOpError> commit_new_pinned_item(Store& store, const DeletesLock& writers, EntryMeta item,
                                                         const OptionalFolder& folder) {
    auto tree = snapshot_pinned(store);
    if (!tree) {
        // Without a copy of the tree the item can never be recorded, so its files go.
        remove_format_blobs(store.data_dir(), item.formats);
        return std::unexpected(tree.error());
    }
    return commit_new_pinned_item_to(store, writers, std::move(*tree), std::move(item), folder);
}

std::expected<void, StoreOpError> commit_new_pinned_item_to(Store& store, const DeletesLock& writers, PinnedList tree,
                                                            EntryMeta item, const OptionalFolder& folder) {
    (void)writers;
    // The formats are copied because the item is moved into the tree below, and take_back must
    // still know which files to remove.
    const std::vector<FormatMeta> formats = item.formats;
    const auto take_back = [&](StoreOpError error) {
        remove_format_blobs(store.data_dir(), formats);
        return std::unexpected(std::move(error));
    };
    // Null when the named folder is not in the tree.
    PinnedList* target = folder_children_mut(tree, folder);
    if (!target) return take_back(StoreOpError::of(StoreOpError::Kind::FolderNotFound));
    target->push_back(PinnedNode{std::move(item)});
    if (auto saved = save_pinned_index(store.data_dir(), tree); !saved)
        return take_back(StoreOpError::store(saved.error()));
    // pinned.toml names the files now: whatever happens next, they stay.
    return replace_pinned(store, std::move(tree));
}

}  // namespace store
