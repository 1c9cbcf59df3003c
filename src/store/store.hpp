#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "config/shared_config.hpp"
#include "store/history_index_pieces.hpp"
#include "store/poison_lock.hpp"
#include "store/records.hpp"
#include "store/store_error.hpp"

// The one shared store through which every thread reaches the history and the
// pinned tree.
//
// Three locks, always in this order:
//  - the gate lock: the count of operations in flight and the closed flag;
//    held alone and briefly (inside begin_op, end_op, check_open and close);
//  - the pending-index-deletes lock, the writers' lock: held from start to
//    end by every operation that writes or deletes files (begin_op_with_deletes,
//    get_entry, close), so index writes, blob writes and blob deletions never
//    overlap;
//  - the data lock: the history, the pinned tree and the revision counter;
//    held only for work in memory, never while a file is read or written.
namespace store {

struct StoreData {
    std::deque<HistoryEntry> history;  // newest first
    PinnedList pinned;
    std::filesystem::path data_dir;
    // Grows by one with every change of `history` or `pinned`; the viewer
    // refreshes when it differs from the value it last saw.
    uint64_t revision = 0;
};

// Entries gone from memory that history.toml may still list, because
// rewriting it failed; their blob files are kept until it succeeds.
using PendingDeletes = std::vector<EntryMeta>;

class OpGuard;

using DataLock = PoisonMutex<StoreData>::Guard;
using DeletesLock = PoisonMutex<PendingDeletes>::Guard;

class Store {
public:
    // `persist_history` is decided once, from the settings at start-up.
    Store(std::filesystem::path data_dir, std::shared_ptr<config::SharedConfig> config, std::deque<HistoryEntry> history,
          PinnedList pinned, bool persist_history);
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    const std::filesystem::path& data_dir() const { return data_dir_; }
    config::SharedConfig& config() const { return *config_; }
    bool persist_history() const { return persist_history_; }

    // The data lock; Halted once it is poisoned.
    std::expected<DataLock, StoreOpError> lock_data();
    // The writers' lock with the pending list; Halted once it is poisoned.
    // Operations take it through begin_op_with_deletes.
    std::expected<DeletesLock, StoreOpError> lock_pending_deletes();
    // The same, waiting until the deadline at most (time_point::max(): as
    // long as it takes): nothing when another still holds it then.
    std::expected<std::optional<DeletesLock>, StoreOpError> lock_pending_deletes_until(
        std::chrono::steady_clock::time_point deadline);
    // The same for an operation in flight: while another holds the lock, it
    // waits only until closing starts (Closed then). The end of the program
    // closes the store when it stops waiting for work: a writer that holds
    // the lock long (a repair of many files) must not hold up past that
    // every operation queued behind it.
    std::expected<DeletesLock, StoreOpError> lock_pending_deletes_while_open();

    // history.toml's text by entry, which the capture keeps up to date; the
    // writers' lock guards it.
    HistoryIndexPieces& history_index_pieces(DeletesLock&) { return history_index_pieces_; }

    // Closing: sets the closed flag for good, then waits until no operation
    // is in flight, until `deadline` when one is given. False when the
    // deadline passed first.
    bool close_gate_and_wait(std::optional<std::chrono::steady_clock::time_point> deadline);
    // How many operations are in flight now.
    uint64_t operations_in_flight() const;

private:
    friend class OpGuard;
    friend std::expected<OpGuard, StoreOpError> begin_op(const std::shared_ptr<Store>& store);
    friend std::expected<void, StoreOpError> check_open(const Store& store);

    void leave_gate();

    std::filesystem::path data_dir_;
    std::shared_ptr<config::SharedConfig> config_;
    PoisonMutex<StoreData> data_;

    mutable std::mutex gate_mutex_;
    std::condition_variable gate_drained_;
    uint64_t in_flight_ = 0;
    bool closed_ = false;

    PoisonMutex<PendingDeletes> pending_index_deletes_;
    HistoryIndexPieces history_index_pieces_;
    const bool persist_history_;
};

// Proof that one store operation is in flight; closing waits until every
// guard is released. It keeps its store alive.
class OpGuard {
public:
    OpGuard(OpGuard&& other) noexcept = default;
    OpGuard& operator=(OpGuard&& other) noexcept;
    OpGuard(const OpGuard&) = delete;
    OpGuard& operator=(const OpGuard&) = delete;
    ~OpGuard();

    bool belongs_to(const Store& store) const { return store_.get() == &store; }

private:
    friend std::expected<OpGuard, StoreOpError> begin_op(const std::shared_ptr<Store>& store);
    explicit OpGuard(std::shared_ptr<Store> store) : store_(std::move(store)) {}
    void release() noexcept;

    std::shared_ptr<Store> store_;
};

// Counts a new operation, or Closed once closing has started.
std::expected<OpGuard, StoreOpError> begin_op(const std::shared_ptr<Store>& store);

// Ends the operation; the last one to end wakes a waiting close.
inline void end_op(OpGuard guard) { (void)guard; }

// Success while the gate is open; Closed once closing has started.
std::expected<void, StoreOpError> check_open(const Store& store);

// A copy of one entry taken under the data lock, for loading its data.
struct EntryLookup {
    std::filesystem::path data_dir;
    EntryMeta meta;
    // A history entry's own in-memory list; a new empty list for a pinned item.
    SharedFormats data;
};

// Called with the data lock held: the records of the history, newest first.
std::vector<EntryMeta> snapshot_history(const StoreData& data);

// Nothing when the history is kept in memory only (the lock is not taken).
std::expected<std::optional<std::vector<EntryMeta>>, StoreOpError> snapshot_history_if_persisted(Store& store);

std::expected<PinnedList, StoreOpError> snapshot_pinned(Store& store);

// Puts `tree` in place of the pinned tree and counts the change. Callers
// write pinned.toml from the tree first. On a halted store `tree` is dropped.
std::expected<void, StoreOpError> replace_pinned(Store& store, PinnedList tree);

struct CheckSnapshot {
    std::vector<EntryMeta> history;       // newest first
    std::vector<EntryMeta> pinned_items;  // in tree order
};

// The history and every pinned item, under one hold of the data lock.
std::expected<CheckSnapshot, StoreOpError> snapshot_for_check(Store& store);

// Called with the data lock held: takes out the first entry with the id and
// counts the change; nothing (and no change) when there is none.
std::optional<HistoryEntry> remove_history_entry(StoreData& data, const EntryId& id);

// Called with the data lock held.
std::optional<EntryLookup> lookup_history_entry(const StoreData& data, const EntryId& id);
std::optional<EntryLookup> lookup_pinned_item(const StoreData& data, const EntryId& id);

}  // namespace store
