#pragma once

#include <expected>
#include <filesystem>
#include <vector>

#include "store/pinned_tree.hpp"
#include "store/records.hpp"
#include "store/store_error.hpp"

// history.toml and pinned.toml in the data folder, always read and written whole.
namespace store {

// The history, newest first; empty when there is no file (none is created).
std::expected<std::vector<EntryMeta>, StoreError> load_history_index(const std::filesystem::path& data_dir);

// The pinned tree; empty when there is no file (none is created).
std::expected<PinnedList, StoreError> load_pinned_index(const std::filesystem::path& data_dir);

}  // namespace store
