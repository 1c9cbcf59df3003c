#pragma once

// STAND-IN, to be deleted: the index files history.toml and pinned.toml are
// built on another branch (with the TOML module). Until that lands these
// declarations have the same names and meaning, and the definitions keep the
// data in a private line format that only they read back. Nothing but the
// live store and its tests may rely on them.

#include <expected>
#include <filesystem>
#include <vector>

#include "store/records.hpp"
#include "store/store_error.hpp"

namespace store {

// The entries of history.toml, newest first; a missing file is an empty list.
std::expected<std::vector<EntryMeta>, StoreError> load_history_index(const std::filesystem::path& data_dir);

// Rewrites history.toml whole through the atomic write.
std::expected<void, StoreError> save_history_index(const std::filesystem::path& data_dir,
                                                   const std::vector<EntryMeta>& entries);

// Drops every entry with one of the ids; writes nothing when none is listed.
std::expected<void, StoreError> remove_from_history_index(const std::filesystem::path& data_dir,
                                                          const std::vector<EntryId>& ids);

// The tree of pinned.toml; a missing file is an empty tree.
std::expected<PinnedList, StoreError> load_pinned_index(const std::filesystem::path& data_dir);

std::expected<void, StoreError> save_pinned_index(const std::filesystem::path& data_dir, const PinnedList& tree);

}  // namespace store
