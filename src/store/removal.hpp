#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <vector>

#include "store/blob_references.hpp"
#include "store/records.hpp"
#include "store/store.hpp"
#include "store/store_error.hpp"

// Entries leave the history index first and files after: an entry leaves
// memory, then history.toml is brought up to date, and only then are its blob
// files deleted, and only those nothing still uses. While the index cannot be
// written the entries wait in the pending list with their files kept. All of
// this runs under the writers' lock (`pending`).
namespace store {

// Finishes the removal of entries already taken out of the history:
// history.toml is rewritten from `snapshot` (the history after the removal,
// given exactly when the history is persisted), or without one the removed
// ids are taken out of the file. Then the files nothing uses are deleted. On
// an index failure the entries join the pending list, nothing is deleted,
// and the error is returned (it has been written to standard error too).
std::expected<void, StoreError> finish_entry_removal(Store& store, DeletesLock& pending,
                                                     std::vector<HistoryEntry> removed,
                                                     std::optional<std::vector<EntryMeta>> snapshot);

// The same once the caller has brought history.toml up to date itself, with
// `written` the outcome of that write (the capture writes the index from the
// text it keeps by entry).
std::expected<void, StoreError> finish_written_removal(Store& store, DeletesLock& pending,
                                                       std::vector<HistoryEntry> removed,
                                                       std::expected<void, StoreError> written);

// Takes the pending entries out of history.toml in one rewrite; on success
// the list is emptied and their unused files deleted, on failure the list
// stays and one line goes to standard error.
void retry_pending_index_deletes(Store& store, DeletesLock& pending);

// Deletes the blob and thumbnail files of `entries` whose lower-cased name is
// not in `referenced`; without a set nothing is deleted. A failed deletion is
// written to standard error and the others go on.
void delete_unreferenced_blobs(const std::filesystem::path& data_dir, const std::vector<EntryMeta>& entries,
                               const std::optional<BlobNameSet>& referenced);

}  // namespace store
