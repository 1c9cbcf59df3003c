/*
 * Carries out a repair the user approved after a data check. repair_data begins an operation with
 * the writers' lock, scans again, and hands both reports to repair_after_scan, which acts only on
 * fresh-scan findings that RepairApproval finds in the approved report. Approved unreferenced and
 * temporary files go first, then approved entries and pinned items with missing data, and last the
 * files those removals left unnamed. RemovedEntries carries the removed records from the third
 * phase to the last, and the pending list keeps the files of entries whose history.toml update
 * failed.
 */
#include "store/data_check_repair.hpp"

#include <windows.h>

#include <algorithm>

#include <fmt/format.h>

#include "store/blob_files.hpp"
#include "store/blob_names.hpp"
#include "store/data_check_rules.hpp"
#include "store/data_check_scan.hpp"
#include "store/index_files.hpp"
#include "store/io_error.hpp"
#include "store/pinned_tree.hpp"
#include "store/store_open.hpp"
#include "utf/saturating.hpp"
#include "utf/wide.hpp"
#include "win/file_access.hpp"

namespace store {
namespace {

// Any error from check_open counts as closing, so the phases also end early on it.
bool closing(const Store& store) { return !check_open(store); }

// An index file's temporary, directly in the data folder; a file that is
// already gone counts as deleted.
std::expected<void, win::SystemError> remove_data_file(const std::filesystem::path& data_dir, std::string_view name) {
    if (::DeleteFileW((data_dir / utf::widen(name)).c_str())) return {};
    // Read straight after the failed call, before anything else can replace the thread's
    // last-error value.
    const win::SystemError error = win::SystemError::last();
    if (win::file_access::is_not_found(error.code())) return {};
    return std::unexpected(error);
}

// Counts the fresh findings the user also approved: three approved unreferenced files of which the
// fresh scan still finds two, plus one new file, give 2.
template <typename Found>
uint64_t approved_count(const RepairApproval& approval, const std::vector<Found>& found) {
    return static_cast<uint64_t>(std::ranges::count_if(found, [&](const Found& f) { return approval.approves(f); }));
}

// Saturating, so a huge total stays at the maximum instead of wrapping round to a small number.
void count_deleted_file(RepairReport& report, uint64_t size) {
    report.files_deleted = utf::saturating_add(report.files_deleted, uint64_t{1});
    report.bytes_deleted = utf::saturating_add(report.bytes_deleted, uint64_t{size});
}

// The entries removed by the missing-data phase whose blob files may go.
struct RemovedEntries {
    std::vector<EntryMeta> history;  // only those whose index update succeeded
    // Every record of each removed pinned node, collected after the new tree replaced the one in
    // memory.
    std::vector<EntryMeta> pinned;
};

// False when the store began to close.
bool delete_unreferenced_files(Store& store, const RepairApproval& approval, const DataCheckReport& fresh,
                               RepairReport& report) {
    for (const auto& file : fresh.unreferenced_files) {
        if (!approval.approves(file)) continue;
        // Tested only for approved files, before each deletion; files already deleted stay deleted
        // and the caller marks the report stopped.
        if (closing(store)) return false;
        // The name as found on disk, which may differ in case from the approved one.
        if (const auto removed = remove_blob(store.data_dir(), file.name); !removed)
            report.failures.push_back(fmt::format("blobs\\{}: {}", file.name, removed.error().os_text()));
        else
            count_deleted_file(report, file.size);
    }
    return true;
}

// False when the store began to close.
bool delete_temp_files(Store& store, const RepairApproval& approval, const DataCheckReport& fresh,
                       RepairReport& report) {
    for (const auto& file : fresh.temp_files) {
        if (!approval.approves(file)) continue;
        if (closing(store)) return false;
        // The location picks the folder: an index temporary sits beside the index, every other
        // temporary in blobs.
        const auto removed = file.in_data_folder ? remove_data_file(store.data_dir(), file.name)
                                                 : remove_blob(store.data_dir(), file.name);
        if (!removed) {
            const std::string shown = file.in_data_folder ? file.name : "blobs\\" + file.name;
            report.failures.push_back(fmt::format("{}: {}", shown, removed.error().os_text()));
        } else {
            count_deleted_file(report, file.size);
        }
    }
    return true;
}

// pinned.toml is written before the tree in memory changes, so a failed
// write leaves the item (and its files) where it was.
std::expected<void, StoreOpError> remove_missing_pinned_item(Store& store, const MissingDataItem& item,
                                                             RepairReport& report, RemovedEntries& removed) {
    auto tree = snapshot_pinned(store);
    if (!tree) return std::unexpected(tree.error());
    const auto node = remove_pinned_node(*tree, item.id);
    // No node with that id any more (removed since the scan): nothing changes and nothing is
    // counted.
    if (!node) return {};
    // A failed write becomes a failure text, not an error, so the repair goes on with the next
    // item.
    if (const auto saved = save_pinned_index(store.data_dir(), *tree); !saved) {
        report.failures.push_back(fmt::format("pinned.toml を書けないため、ピン留めの「{}」を消していません: {}",
                                              item.label, display(saved.error())));
        return {};
    }
    // An error here is returned and ends the whole repair, since remove_missing_data passes it on.
    if (auto replaced = replace_pinned(store, std::move(*tree)); !replaced) return replaced;
    report.items_removed = utf::saturating_add(report.items_removed, uint64_t{1});
    // Collected only once memory holds the new tree, so only items really gone reach the last
    // phase.
    collect_pinned_items(*node, removed.pinned);
    return {};
}

// The entry leaves memory first; while history.toml cannot be updated it
// waits in the pending list with its files kept, as every removal does.
std::expected<void, StoreOpError> remove_missing_history_entry(Store& store, DeletesLock& pending,
                                                               const MissingDataItem& item, RepairReport& report,
                                                               RemovedEntries& removed) {
    std::optional<HistoryEntry> entry;
    {
        auto data = store.lock_data();
        if (!data) return std::unexpected(data.error());
        entry = remove_history_entry(**data, item.id);
    }
    // Already gone from memory since the scan: nothing to do and nothing counted.
    if (!entry) return {};

    std::expected<void, StoreError> updated;
    // With history persisted, the whole index is rewritten from a snapshot taken after the
    // removal; otherwise only this id is taken out of the file.
    if (store.persist_history()) {
        std::vector<EntryMeta> snapshot;
        {
            auto data = store.lock_data();
            if (!data) return std::unexpected(data.error());
            snapshot = snapshot_history(**data);
        }
        updated = save_history_index(store.data_dir(), snapshot);
    } else {
        updated = remove_from_history_index(store.data_dir(), {item.id});
    }
    // Counted whatever the write did, since the entry has already left memory.
    report.items_removed = utf::saturating_add(report.items_removed, uint64_t{1});
    if (updated) {
        removed.history.push_back(std::move(entry->meta));
    } else {
        // Overwritten by each later failure, so only the last text is kept.
        report.history_write_error = display(updated.error());
        // As a pending delete its files stay referenced in the last phase, since history.toml
        // still lists it.
        pending->push_back(std::move(entry->meta));
    }
    return {};
}

// Sets `stopped` when the store began to close; the last phase still runs.
std::expected<void, StoreOpError> remove_missing_data(Store& store, DeletesLock& pending,
                                                      const RepairApproval& approval, const DataCheckReport& fresh,
                                                      RepairReport& report, RemovedEntries& removed) {
    for (const auto& item : fresh.missing_data) {
        if (!approval.approves(item)) continue;
        // Reported as stopped but returned as success, so the last phase still deletes the files
        // of what was already removed.
        if (closing(store)) {
            report.stopped = true;
            return {};
        }
        auto done = item.pinned ? remove_missing_pinned_item(store, item, report, removed)
                                : remove_missing_history_entry(store, pending, item, report, removed);
        // A lock or tree error ends the whole repair; removals already made stay.
        if (!done) return done;
    }
    return {};
}

// Drops the records this repair removed from the index-file lists the scan read: file lists A, B
// with A removed leave B, so the stale list no longer holds A's files.
std::vector<EntryMeta> without_ids(const std::vector<EntryMeta>& entries, const std::vector<EntryMeta>& gone) {
    IdSet ids;
    for (const auto& e : gone) ids.insert(e.id);
    std::vector<EntryMeta> kept;
    for (const auto& e : entries) {
        if (!ids.contains(e.id)) kept.push_back(e);
    }
    return kept;
}

// The files of the entries that the last phase deletes: each once, those
// nothing else names.
std::vector<std::string> files_to_delete(const std::filesystem::path& data_dir, const std::vector<EntryMeta>& entries,
                                         const BlobNameSet& referenced) {
    std::vector<std::string> names;
    BlobNameSet listed;
    // Names compare in ASCII lower case, so two formats naming one file in different case give one
    // entry, spelled as met first; a name whose existence cannot be checked is still listed, so
    // its deletion is tried and any failure reported.
    const auto add = [&](const std::string& name) {
        const std::string lower = ascii_lowercase_name(name);
        if (referenced.contains(lower) || !listed.insert(lower).second) return;
        // An entry with missing data lacks some of its files: only those
        // there are can be deleted or left.
        if (const auto there = blob_file_exists(data_dir, name); !there || *there) names.push_back(name);
    };
    for (const auto& entry : entries) {
        for (const auto& format : entry.formats) {
            add(format.blob);
            if (format.thumb) add(*format.thumb);
        }
    }
    return names;
}

// A file is kept while memory, an index file as it now stands, or a pending
// entry (still listed in history.toml) names it.
std::expected<void, StoreOpError> delete_removed_blobs(Store& store, const DeletesLock& pending,
                                                       const DataCheckReport& fresh, const RemovedEntries& removed,
                                                       RepairReport& report) {
    // Memory is read again now, after the removals, so entries still held elsewhere keep their
    // files.
    const auto memory = snapshot_for_check(store);
    if (!memory) return std::unexpected(memory.error());
    const auto file_history = without_ids(fresh.file_history, removed.history);
    const auto file_pinned = without_ids(fresh.file_pinned_items, removed.pinned);
    const BlobNameSet referenced =
        referenced_blob_names({memory->history, memory->pinned_items, file_history, file_pinned, *pending});

    std::vector<EntryMeta> entries = removed.history;
    entries.insert(entries.end(), removed.pinned.begin(), removed.pinned.end());
    // Closing mid-way only marks the report; files already deleted stay deleted.
    if (!delete_blob_list(store, entries, referenced, report)) report.stopped = true;
    return {};
}

}  // namespace

bool delete_blob_list(Store& store, const std::vector<EntryMeta>& entries, const BlobNameSet& referenced,
                      RepairReport& report) {
    // The count covers every listed name up front, so after an early stop entry_files_approved
    // minus entry_files_deleted is what was left or failed.
    const std::vector<std::string> names = files_to_delete(store.data_dir(), entries, referenced);
    report.entry_files_approved = utf::saturating_add(report.entry_files_approved, uint64_t{names.size()});
    for (const auto& name : names) {
        // Tested before each file, so a shut-down waits for at most one deletion.
        if (closing(store)) return false;
        if (const auto deleted = remove_blob(store.data_dir(), name); !deleted)
            report.failures.push_back(fmt::format("blobs\\{}: {}", name, deleted.error().os_text()));
        else
            report.entry_files_deleted = utf::saturating_add(report.entry_files_deleted, uint64_t{1});
    }
    return true;
}

std::expected<RepairReport, StoreOpError> repair_after_scan(Store& store, DeletesLock& pending,
                                                            const DataCheckReport& approved,
                                                            const DataCheckReport& fresh) {
    // Checked first, so a refusal changes nothing on disk or in memory.
    if (!fresh.files_match_memory)
        return refused(StoreOpError::Kind::FilesChangedWhileRunning);

    const RepairApproval approval(approved);
    RepairReport report;
    // Counted from the fresh scan before any deletion, so an early stop can still show what was
    // planned.
    report.files_approved = approved_count(approval, fresh.unreferenced_files) + approved_count(approval, fresh.temp_files);
    report.items_approved = approved_count(approval, fresh.missing_data);
    // The || skips the temporary files when the first phase already stopped; an early end here
    // also skips both entry phases.
    if (!delete_unreferenced_files(store, approval, fresh, report) || !delete_temp_files(store, approval, fresh, report)) {
        report.stopped = true;
        return report;
    }
    RemovedEntries removed;
    if (auto done = remove_missing_data(store, pending, approval, fresh, report, removed); !done)
        return std::unexpected(done.error());
    if (auto done = delete_removed_blobs(store, pending, fresh, removed, report); !done)
        return std::unexpected(done.error());
    return report;
}

std::expected<RepairReport, StoreOpError> repair_data(const std::shared_ptr<Store>& store,
                                                      const DataCheckReport& approved,
                                                      const std::function<bool()>& go_ahead) {
    auto op = begin_op_with_deletes(store);
    if (!op) return std::unexpected(op.error());
    // The scan runs under the operation just begun, whose pending list the repair then uses too.
    const auto fresh = scan_data(*store, *op->pending);
    if (!fresh) return std::unexpected(fresh.error());
    // An empty function is never called, and the repair proceeds.
    if (go_ahead && !go_ahead()) return std::unexpected(StoreOpError::of(StoreOpError::Kind::Closed));
    return repair_after_scan(*store, op->pending, approved, *fresh);
}

}  // namespace store
