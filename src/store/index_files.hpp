#pragma once

#include <chrono>
#include <deque>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/history_index_pieces.hpp"
#include "store/pinned_tree.hpp"
#include "store/records.hpp"
#include "store/store_error.hpp"

// history.toml and pinned.toml in the data folder, always read and written whole.
namespace store {

// The history, newest first; empty when there is no file (none is created).
std::expected<std::vector<EntryMeta>, StoreError> load_history_index(const std::filesystem::path& data_dir);

// The history as start-up reads it, each entry sharing `in_memory` as its
// list of formats held in memory (history_from_text). When the file is in
// the program's own form, its text and where each entry's table begins in
// it come too, from which the capture's pieces are made
// (HistoryIndexPieces::from_file_text); otherwise the text is null and the
// starts are empty.
struct HistoryFile {
    std::deque<HistoryEntry> history;
    std::shared_ptr<const std::string> text;
    std::vector<std::size_t> entry_starts;
};
std::expected<HistoryFile, StoreError> read_history_file(const std::filesystem::path& data_dir,
                                                         const SharedFormats& in_memory);

// Writes the entries in the given order (history order, newest first). A
// file that another program holds open is tried again until `until`
// (without it, for win::kHeldFileWait); with it, the wait for another save
// of the file under way ends then too.
std::expected<void, StoreError> save_history_index(
    const std::filesystem::path& data_dir, const std::vector<EntryMeta>& entries,
    std::optional<std::chrono::steady_clock::time_point> until = std::nullopt);

// The same file from the text the capture keeps by entry.
std::expected<void, StoreError> save_history_index_pieces(const std::filesystem::path& data_dir,
                                                          const HistoryIndexPieces& pieces);

// Drops every entry with one of the ids from the file; writes only when
// something was dropped.
std::expected<void, StoreError> remove_from_history_index(const std::filesystem::path& data_dir,
                                                          const std::vector<EntryId>& ids);

// The pinned tree; empty when there is no file (none is created).
std::expected<PinnedList, StoreError> load_pinned_index(const std::filesystem::path& data_dir);

// Writes the tree that is to become the pinned tree; the caller puts it in
// place in memory only after this succeeded.
std::expected<void, StoreError> save_pinned_index(const std::filesystem::path& data_dir, const PinnedList& tree);

}  // namespace store
