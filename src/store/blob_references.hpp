#pragma once

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "store/records.hpp"
#include "store/store.hpp"

namespace store {

// Blob and thumbnail file names that some entry still uses, in ASCII lower
// case: the file system ignores letter case, so must the comparison.
using BlobNameSet = std::unordered_set<std::string>;

// Adds the lower-cased blob and thumb names of the entry's formats.
void collect_lowercase_names(const EntryMeta& entry, BlobNameSet& names);

// Calls `visit(const EntryMeta&)` for every item of the list in tree order,
// a folder's items at the folder's place.
template <typename Visit>
void for_each_pinned_item(const PinnedList& list, Visit&& visit) {
    for (const auto& node : list) {
        if (const auto* folder = node.folder()) for_each_pinned_item(folder->children, visit);
        else visit(*node.item());
    }
}

// The names used by the history, the pinned tree and `extra`, taken under the
// data lock; nothing when the store is halted.
std::optional<BlobNameSet> referenced_blobs_in_memory(Store& store, const std::vector<EntryMeta>& extra);

// The same set cut down to the names of `going`, the entries whose files are
// to be deleted: what delete_unreferenced_blobs decides for them is the same,
// and a few removed entries are looked for without a set of every name of a
// long history.
std::optional<BlobNameSet> referenced_blobs_among(Store& store, const std::vector<EntryMeta>& extra,
                                                  const std::vector<EntryMeta>& going);

}  // namespace store
