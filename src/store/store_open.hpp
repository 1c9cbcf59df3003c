#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>

#include "config/shared_config.hpp"
#include "store/entry_data.hpp"
#include "store/store.hpp"
#include "store/store_error.hpp"

// The store operations that need the index and blob files: building the store
// at start-up, beginning a writing operation, loading one entry, closing.
namespace store {

// Builds the store: creates the folder `blobs` (with missing parents), loads
// history.toml, cuts it to the retention limit, loads pinned.toml, and
// finishes the removal of the cut entries (a failure of that is only written
// to standard error and leaves them pending). A failure to create or load
// leaves every file as it was and removes the folders this call created.
std::expected<std::shared_ptr<Store>, StoreError> open_store(const std::filesystem::path& data_dir,
                                                             std::shared_ptr<config::SharedConfig> config);

// A writing operation in flight together with the held writers' lock.
// Released in this order: the lock (poisoned when an exception abandons the
// operation), then the operation.
struct OpWithDeletes {
    OpGuard guard;
    DeletesLock pending;
};

// The writers' lock for an operation in flight, with the pending index
// deletes retried first, as every operation that touches files begins.
// Closed when closing starts while another holds the lock; Halted when it
// is poisoned.
std::expected<DeletesLock, StoreOpError> lock_writers_and_retry(Store& store);

// begin_op, then the writers' lock, then a retry of the pending index deletes.
// Closed from the gate, also while waiting for the lock; Halted when the lock
// is poisoned (the operation has ended again by then).
std::expected<OpWithDeletes, StoreOpError> begin_op_with_deletes(const std::shared_ptr<Store>& store);

inline void end_op_with_deletes(OpWithDeletes op) { (void)op; }

// Loads a history entry (`pinned` false) or a pinned item with its data,
// under the writers' lock. ForeignGuard before any lock when `guard` belongs
// to another store; then Closed (closing started while it waited for the
// lock), Halted, ItemNotFound, Store (a file error) or NoFormats.
std::expected<LoadedEntry, StoreOpError> get_entry(Store& store, const OpGuard& guard, const EntryId& id, bool pinned);

// Closes the store for good at the end of the program: no operation begins
// any more. Waits for the operations in flight and then for the writers'
// lock, neither past the deadline (without one, as long as they take); then
// retries the pending index deletes, rewrites history.toml when the history
// is persisted and deletes the unused files of every pending entry;
// IndexDeletesPending when entries are still pending at the end. An
// operation still holding the writers' lock at the deadline (stuck outside
// the store, or slow) does not stop the save: the history as it stands in
// memory, a consistent state under the data lock, is written beside it, and
// the pending entries stay as they are. The save tries again while another
// program holds history.toml open, until `save_until` (without it, for
// win::kHeldFileWait). Must be called with no store lock held.
std::expected<void, StoreOpError> close(
    Store& store, std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max(),
    std::optional<std::chrono::steady_clock::time_point> save_until = std::nullopt);

}  // namespace store
