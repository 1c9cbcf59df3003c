#pragma once

#include <expected>
#include <string_view>
#include <vector>

#include "store/index_readers.hpp"
#include "store/pinned_tree.hpp"
#include "store/store_error.hpp"

// The two index files' texts read into records, with every check made on
// loading. (Reading the files themselves is the file layer's part.)
namespace store {

// The entries of a history.toml text, newest first.
std::expected<std::vector<EntryMeta>, StoreError> history_entries_from_text(std::string_view text);

// The pinned tree of a pinned.toml text.
std::expected<PinnedList, StoreError> pinned_tree_from_text(std::string_view text);

}  // namespace store
