#include "store/store_open.hpp"

#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>

#include <windows.h>

#include "store/blob_files.hpp"
#include "store/index_files.hpp"
#include "store/io_error.hpp"
#include "store/removal.hpp"
#include "store/retention.hpp"
#include "win/file_access.hpp"

namespace store {

std::expected<DeletesLock, StoreOpError> lock_writers_and_retry(Store& store) {
    auto pending = store.lock_pending_deletes_while_open();
    if (pending) retry_pending_index_deletes(store, *pending);
    return pending;
}

namespace {

// The folders of `folder` and its missing parents that this start creates,
// removed again (when still empty) unless the start succeeds.
class CreatedFolders {
public:
    CreatedFolders() = default;
    CreatedFolders(const CreatedFolders&) = delete;
    CreatedFolders& operator=(const CreatedFolders&) = delete;
    ~CreatedFolders() {
        for (auto it = created_.rbegin(); it != created_.rend(); ++it) ::RemoveDirectoryW(it->c_str());
    }

    std::expected<void, StoreError> create(const std::filesystem::path& folder) {
        if (auto made = win::file_access::create_folders(folder, &created_); !made)
            return std::unexpected(io_error(made.error()));
        return {};
    }

    void keep() { created_.clear(); }

private:
    std::vector<std::filesystem::path> created_;
};

}  // namespace

std::expected<std::shared_ptr<Store>, StoreError> open_store(const std::filesystem::path& data_dir,
                                                             std::shared_ptr<config::SharedConfig> config) {
    CreatedFolders folders;
    if (auto created = folders.create(blob_folder(data_dir)); !created) return std::unexpected(created.error());

    // Loaded entries hold nothing in memory: one empty list serves them all.
    auto file = read_history_file(data_dir, std::make_shared<const std::vector<StoredFormat>>());
    if (!file) return std::unexpected(file.error());
    std::deque<HistoryEntry> history = std::move(file->history);

    const auto settings = config->read([](const config::Config& c) { return c.history; });
    std::vector<HistoryEntry> removed = trim_history(history, settings);

    auto pinned = load_pinned_index(data_dir);
    if (!pinned) return std::unexpected(pinned.error());

    const bool persist = settings.save_on_exit || settings.save_on_change;
    auto store = std::make_shared<Store>(data_dir, std::move(config), std::move(history), std::move(*pinned), persist);
    folders.keep();

    // A store nobody else has seen yet cannot be halted.
    if (persist && file->text) {
        // The first capture that writes history.toml then writes the text read
        // here instead of forming every entry's text again.
        auto pending = store->lock_pending_deletes();
        auto data = store->lock_data();
        store->history_index_pieces(*pending) =
            HistoryIndexPieces::from_file_text(file->text, file->entry_starts, (*data)->history, (*data)->revision);
    }
    if (!removed.empty()) {
        auto pending = store->lock_pending_deletes();
        std::optional<std::vector<EntryMeta>> snapshot;
        if (persist) snapshot = snapshot_history(**store->lock_data());
        // A failure has been written to standard error and left the entries pending.
        (void)finish_entry_removal(*store, *pending, std::move(removed), std::move(snapshot));
    }
    return store;
}

std::expected<OpWithDeletes, StoreOpError> begin_op_with_deletes(const std::shared_ptr<Store>& store) {
    auto guard = begin_op(store);
    if (!guard) return std::unexpected(guard.error());
    auto pending = lock_writers_and_retry(*store);
    if (!pending) return std::unexpected(pending.error());
    return OpWithDeletes{std::move(*guard), std::move(*pending)};
}

std::expected<LoadedEntry, StoreOpError> get_entry(Store& store, const OpGuard& guard, const EntryId& id, bool pinned) {
    if (!guard.belongs_to(store)) return refused(StoreOpError::Kind::ForeignGuard);
    const auto writers = lock_writers_and_retry(store);
    if (!writers) return std::unexpected(writers.error());

    std::optional<EntryLookup> lookup;
    {
        auto data = store.lock_data();
        if (!data) return std::unexpected(data.error());
        lookup = pinned ? lookup_pinned_item(**data, id) : lookup_history_entry(**data, id);
    }
    if (!lookup) return refused(StoreOpError::Kind::ItemNotFound);

    // Blob files are read under the writers' lock, so none is replaced or
    // deleted meanwhile.
    auto loaded = load_entry_formats(std::move(*lookup));
    if (!loaded) return std::unexpected(StoreOpError::store(loaded.error()));
    if (!*loaded) return refused(StoreOpError::Kind::NoFormats);
    return std::move(**loaded);
}

namespace {

// history.toml written from the history as it stands in memory, when the
// history is persisted.
std::expected<void, StoreOpError> save_from_memory(Store& store,
                                                   std::optional<std::chrono::steady_clock::time_point> save_until) {
    auto snapshot = snapshot_history_if_persisted(store);
    if (!snapshot) return std::unexpected(snapshot.error());
    if (!*snapshot) return {};
    if (auto saved = save_history_index(store.data_dir(), **snapshot, save_until); !saved)
        return std::unexpected(StoreOpError::store(saved.error()));
    return {};
}

}  // namespace

std::expected<void, StoreOpError> close(Store& store, std::chrono::steady_clock::time_point deadline,
                                        std::optional<std::chrono::steady_clock::time_point> save_until) {
    // Waiting for operations while holding a lock they need would never end.
    if (lock_order::holds_any()) throw std::logic_error("store close: called while a store lock is held");
    const bool unlimited = deadline == std::chrono::steady_clock::time_point::max();
    store.close_gate_and_wait(unlimited ? std::nullopt : std::optional(deadline));

    auto taken = store.lock_pending_deletes_until(deadline);
    if (!taken) return std::unexpected(taken.error());
    // An operation still holds the writers' lock. Writes of history.toml are
    // one at a time all the same (they share one buffer), and every change
    // of the history is made under the data lock before its writer saves, so
    // whichever of the two saves comes last holds this state too.
    if (!*taken) return save_from_memory(store, save_until);
    DeletesLock& pending = **taken;
    retry_pending_index_deletes(store, pending);
    // The save only reads: a fault in it (memory running out) leaves the
    // pending list as it was, so the writers' lock is released unpoisoned
    // before the fault goes on, and a later save can still be made.
    std::exception_ptr fault;
    std::expected<void, StoreOpError> saved;
    try {
        saved = save_from_memory(store, save_until);
    } catch (...) {
        fault = std::current_exception();
    }
    if (fault) {
        taken->reset();
        std::rethrow_exception(fault);
    }
    if (!saved) return saved;
    if (store.persist_history()) {
        // The fresh file no longer lists the pending entries.
        const std::vector<EntryMeta> taken_out = std::exchange(*pending, {});
        delete_unreferenced_blobs(store.data_dir(), taken_out, referenced_blobs_in_memory(store, {}));
    }
    if (!pending->empty()) return std::unexpected(StoreOpError::index_deletes_pending(pending->size()));
    return {};
}

}  // namespace store
