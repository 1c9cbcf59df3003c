#pragma once

#include <expected>

#include "store/pinned_tree.hpp"
#include "store/records.hpp"
#include "store/store.hpp"
#include "store/store_error.hpp"

namespace store {

// Appends a newly pinned item, whose blob files write_new_item has written,
// to the end of `folder`'s children (the top level when no folder is named):
// edits a copy of the tree, writes pinned.toml from it, then puts the copy in
// place. Runs under the writers' lock (`writers`).
//
// The item's files are deleted again whenever the item does not make it into
// pinned.toml (the tree cannot be copied: Halted, the folder is gone:
// FolderNotFound, the file cannot be written: Store). Once pinned.toml names
// them they are never deleted here: when only the replacement in memory fails
// (Halted), the file on disk refers to them and the next start loads the item.
std::expected<void, StoreOpError> commit_new_pinned_item(Store& store, const DeletesLock& writers, EntryMeta item,
                                                         const OptionalFolder& folder);

// The same on a copy of the tree that the caller took after the item's files
// were written.
std::expected<void, StoreOpError> commit_new_pinned_item_to(Store& store, const DeletesLock& writers, PinnedList tree,
                                                            EntryMeta item, const OptionalFolder& folder);

}  // namespace store
