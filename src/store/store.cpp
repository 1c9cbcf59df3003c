/*
 * Implements the store's locks and its gate: two poison-aware mutexes for the pending deletes and
 * the data, plus a plain mutex and condition variable that count operations in flight. An
 * operation registers through begin_op and gets an OpGuard, which keeps the store alive and lowers
 * the count when destroyed. Closing sets the flag, after which begin_op and check_open refuse,
 * then waits for the count to reach zero. A poisoned lock becomes the Halted error. The free
 * helpers copy, replace or search the history and the pinned tree, and each change bumps the
 * revision.
 */
#include "store/store.hpp"

#include <algorithm>
#include <exception>

#include "store/pinned_tree.hpp"

namespace store {
namespace {

StoreOpError halted() { return StoreOpError::of(StoreOpError::Kind::Halted); }

template <typename Guard>
std::expected<Guard, StoreOpError> held_or_halted(std::optional<Guard> guard) {
    // PoisonMutex gives an empty optional only when the mutex is poisoned, and that maps to
    // Halted.
    if (!guard) return std::unexpected(halted());
    return std::move(*guard);
}

}  // namespace

// data_ gets a copy of data_dir_, which works only because data_dir_ is declared, and so
// initialized, before data_.
Store::Store(std::filesystem::path data_dir, std::shared_ptr<config::SharedConfig> config,
             std::deque<HistoryEntry> history, PinnedList pinned, bool persist_history)
    : data_dir_(std::move(data_dir)),
      config_(std::move(config)),
      data_(StoreLock::Data, StoreData{std::move(history), std::move(pinned), data_dir_, 0}),
      pending_index_deletes_(StoreLock::Deletes),
      persist_history_(persist_history) {}

std::expected<DataLock, StoreOpError> Store::lock_data() { return held_or_halted(data_.lock()); }

std::expected<DeletesLock, StoreOpError> Store::lock_pending_deletes() {
    return held_or_halted(pending_index_deletes_.lock());
}

std::expected<std::optional<DeletesLock>, StoreOpError> Store::lock_pending_deletes_until(
    std::chrono::steady_clock::time_point deadline) {
    bool timed_out = false;
    // time_point::max() takes the plain blocking lock and leaves timed_out false, so only a real
    // deadline can yield nothing.
    auto guard = deadline == std::chrono::steady_clock::time_point::max()
                      ? pending_index_deletes_.lock()
                      : pending_index_deletes_.lock_until(deadline, timed_out);
    // A timeout is success with no lock. It is checked first so it stays distinct from the Halted
    // error of a poisoned mutex.
    if (timed_out) return std::nullopt;
    if (!guard) return std::unexpected(halted());
    return std::optional<DeletesLock>(std::move(*guard));
}

std::expected<DeletesLock, StoreOpError> Store::lock_pending_deletes_while_open() {
    // How often a waiter looks at the gate; the lock itself is taken the
    // moment it is free.
    constexpr std::chrono::milliseconds kLookAtTheGate{20};
    for (;;) {
        bool timed_out = false;
        // Each round waits at most 20 ms for the lock, then checks whether closing has started.
        // Once the store is closed, the wait ends with Closed instead of the lock.
        auto guard = pending_index_deletes_.lock_until(std::chrono::steady_clock::now() + kLookAtTheGate, timed_out);
        // No timeout means the mutex was taken. It may still be poisoned, which held_or_halted
        // turns into Halted.
        if (!timed_out) return held_or_halted(std::move(guard));
        if (auto open = check_open(*this); !open) return std::unexpected(open.error());
    }
}

uint64_t Store::operations_in_flight() const {
    std::lock_guard lock(gate_mutex_);
    return in_flight_;
}

bool Store::close_gate_and_wait(std::optional<std::chrono::steady_clock::time_point> deadline) {
    std::unique_lock lock(gate_mutex_);
    // closed_ is set before waiting and never reset, so no new operation can join while the count
    // drains.
    closed_ = true;
    while (in_flight_ != 0) {
        if (!deadline) {
            // With no deadline it waits for each notify and rechecks the count, which also absorbs
            // spurious wakeups.
            gate_drained_.wait(lock);
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        // Returns false with the gate still closed; the operations in flight keep running.
        if (now >= *deadline) return false;
        // The remaining time, rounded up to whole milliseconds.
        gate_drained_.wait_for(lock, std::chrono::ceil<std::chrono::milliseconds>(*deadline - now));
    }
    return true;
}

void Store::leave_gate() {
    std::lock_guard lock(gate_mutex_);
    // Only the last operation to leave notifies. The decrement and check happen under the gate
    // mutex, so a waiting close cannot miss it.
    if (--in_flight_ == 0) gate_drained_.notify_all();
}

OpGuard& OpGuard::operator=(OpGuard&& other) noexcept {
    if (this != &other) {
        // The current operation is ended before taking over the other's, so moving onto a live
        // guard does not leak a count. The moved-from pointer is left empty, so it cannot leave
        // the gate twice.
        release();
        store_ = std::move(other.store_);
    }
    return *this;
}

OpGuard::~OpGuard() { release(); }

void OpGuard::release() noexcept {
    // A moved-from or released guard has no store and does nothing.
    if (!store_) return;
    store_->leave_gate();
    store_.reset();
}

std::expected<OpGuard, StoreOpError> begin_op(const std::shared_ptr<Store>& store) {
    std::lock_guard lock(store->gate_mutex_);
    if (store->closed_) return refused(StoreOpError::Kind::Closed);
    // The count rises under the same mutex close takes, so an operation is either refused or
    // counted before close reads the count.
    ++store->in_flight_;
    return OpGuard(store);
}

std::expected<void, StoreOpError> check_open(const Store& store) {
    std::lock_guard lock(store.gate_mutex_);
    if (store.closed_) return refused(StoreOpError::Kind::Closed);
    return {};
}

std::vector<EntryMeta> snapshot_history(const StoreData& data) {
    std::vector<EntryMeta> out;
    out.reserve(data.history.size());
    // Only the records are copied, not the in-memory format data.
    for (const auto& entry : data.history) out.push_back(entry.meta);
    return out;
}

std::expected<std::optional<std::vector<EntryMeta>>, StoreOpError> snapshot_history_if_persisted(Store& store) {
    if (!store.persist_history()) return std::nullopt;
    std::exception_ptr failed;
    {
        auto data = store.lock_data();
        if (!data) return std::unexpected(data.error());
        // Memory running out while the history is copied leaves it as it
        // was: the lock is released as after any read, not poisoned, so
        // that a later save (the end's, after the fault) can still be made.
        try {
            return snapshot_history(**data);
        } catch (...) {
            failed = std::current_exception();
        }
    }
    // Reached only when copying threw. The exception is rethrown after the guard's scope has
    // ended, so the guard saw no extra exception in flight and did not poison the lock.
    std::rethrow_exception(failed);
}

std::expected<PinnedList, StoreOpError> snapshot_pinned(Store& store) {
    auto data = store.lock_data();
    if (!data) return std::unexpected(data.error());
    return (*data)->pinned;
}

std::expected<void, StoreOpError> replace_pinned(Store& store, PinnedList tree) {
    auto data = store.lock_data();
    if (!data) return std::unexpected(data.error());
    (*data)->pinned = std::move(tree);
    // The revision rises so the viewer notices the new tree.
    ++(*data)->revision;
    return {};
}

std::expected<CheckSnapshot, StoreOpError> snapshot_for_check(Store& store) {
    auto data = store.lock_data();
    if (!data) return std::unexpected(data.error());
    CheckSnapshot snapshot{snapshot_history(**data), {}};
    for (const auto& node : (*data)->pinned) collect_pinned_items(node, snapshot.pinned_items);
    return snapshot;
}

std::optional<HistoryEntry> remove_history_entry(StoreData& data, const EntryId& id) {
    // A linear search from the newest entry; the first one with the id is taken.
    const auto it = std::ranges::find_if(data.history, [&](const HistoryEntry& e) { return e.meta.id == id; });
    if (it == data.history.end()) return std::nullopt;
    HistoryEntry removed = std::move(*it);
    data.history.erase(it);
    ++data.revision;
    return removed;
}

std::optional<EntryLookup> lookup_history_entry(const StoreData& data, const EntryId& id) {
    const auto it = std::ranges::find_if(data.history, [&](const HistoryEntry& e) { return e.meta.id == id; });
    if (it == data.history.end()) return std::nullopt;
    // The lookup shares the entry's in-memory data pointer rather than copying the formats.
    return EntryLookup{data.data_dir, it->meta, it->data};
}

std::optional<EntryLookup> lookup_pinned_item(const StoreData& data, const EntryId& id) {
    const EntryMeta* item = find_pinned_item(data.pinned, id);
    if (!item) return std::nullopt;
    // Pinned items keep no in-memory data here, so a fresh empty list is attached.
    return EntryLookup{data.data_dir, *item, std::make_shared<const std::vector<StoredFormat>>()};
}

}  // namespace store
