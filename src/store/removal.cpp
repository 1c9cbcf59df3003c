/*
 * Finishes removals of history entries. It first has history.toml brought up to date, then deletes
 * the removed entries' blob and thumbnail files that the reference set does not name. If the index
 * write fails, nothing is deleted and the removed records are appended to the pending list held
 * under the writers' lock. retry_pending_index_deletes later takes those entries out of the index,
 * and only then deletes their files.
 */
#include "store/removal.hpp"

#include <utility>

#include "store/blob_files.hpp"
#include "store/blob_names.hpp"
#include "store/index_files.hpp"
#include "store/io_error.hpp"
#include "utf/stderr_line.hpp"

namespace store {
namespace {

std::vector<EntryId> ids_of(const std::vector<EntryMeta>& entries) {
    std::vector<EntryId> ids;
    ids.reserve(entries.size());
    for (const auto& e : entries) ids.push_back(e.id);
    return ids;
}

}  // namespace

std::expected<void, StoreError> finish_entry_removal(Store& store, DeletesLock& pending,
                                                     std::vector<HistoryEntry> removed,
                                                     std::optional<std::vector<EntryMeta>> snapshot) {
    // With nothing removed, no index write and no deletion take place.
    if (removed.empty()) return {};
    const auto write_index = [&]() -> std::expected<void, StoreError> {
        if (snapshot) return save_history_index(store.data_dir(), *snapshot);
        std::vector<EntryId> ids;
        ids.reserve(removed.size());
        for (const auto& entry : removed) ids.push_back(entry.meta.id);
        return remove_from_history_index(store.data_dir(), ids);
    };
    // write_index runs here, before any blob is touched, and its outcome decides in
    // finish_written_removal whether anything is deleted.
    return finish_written_removal(store, pending, std::move(removed), write_index());
}

std::expected<void, StoreError> finish_written_removal(Store& store, DeletesLock& pending,
                                                       std::vector<HistoryEntry> removed,
                                                       std::expected<void, StoreError> written) {
    if (removed.empty()) return {};
    std::vector<EntryMeta> metas;
    metas.reserve(removed.size());
    // The records are moved out so their blob names survive once the entries and their in-memory
    // data are let go.
    for (auto& entry : removed) metas.push_back(std::move(entry.meta));
    removed.clear();  // lets go of the in-memory data

    if (!written) {
        utf::write_stderr_line("履歴のインデックスを更新できないため、blob の削除を見送りました（あとで消し直します）: " +
                         display(written.error()));
        // The records join the pending list rather than being dropped, so their blob names are
        // still known when a later retry succeeds.
        pending->insert(pending->end(), std::make_move_iterator(metas.begin()), std::make_move_iterator(metas.end()));
        return std::unexpected(written.error());
    }
    // Pending entries are still listed in the file, so their files count as used.
    delete_unreferenced_blobs(store.data_dir(), metas, referenced_blobs_among(store, *pending, metas));
    return {};
}

void retry_pending_index_deletes(Store& store, DeletesLock& pending) {
    if (pending->empty()) return;
    if (const auto removed = remove_from_history_index(store.data_dir(), ids_of(*pending)); !removed) {
        utf::write_stderr_line("履歴のインデックスから消し直せませんでした（次に消し直します）: " + display(removed.error()));
        return;
    }
    // The list is emptied only once the index write has succeeded. A failure above returns first
    // and leaves the list for the next retry.
    const std::vector<EntryMeta> taken = std::exchange(*pending, {});
    delete_unreferenced_blobs(store.data_dir(), taken, referenced_blobs_among(store, {}, taken));
}

void delete_unreferenced_blobs(const std::filesystem::path& data_dir, const std::vector<EntryMeta>& entries,
                               const std::optional<BlobNameSet>& referenced) {
    if (!referenced) {
        utf::write_stderr_line("参照を読めないため、blob を消さずに残しました（データのチェックで見つかります）");
        return;
    }
    const auto delete_unless_used = [&](const std::string& name) {
        // Names are lower-cased before the lookup. An empty set marks no name as used, so every
        // listed file is deleted then.
        if (!referenced->empty() && referenced->contains(ascii_lowercase_name(name))) return;
        if (const auto deleted = remove_blob(data_dir, name); !deleted)
            utf::write_stderr_line("blobの削除に失敗（blobs\\" + name + "）: " + deleted.error().os_text());
    };
    // Each format's blob is checked, and its thumbnail when it has one. A failed removal is
    // reported and the loop goes on.
    for (const auto& entry : entries) {
        for (const auto& format : entry.formats) {
            delete_unless_used(format.blob);
            if (format.thumb) delete_unless_used(*format.thumb);
        }
    }
}

}  // namespace store
