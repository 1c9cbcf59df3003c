/*
 * Builds a data check report. scan_data copies the history and pinned tree under the data lock,
 * reads both index files, and builds the set of referenced blob names from the memory, pending and
 * index lists. It then sorts the entries of blobs, looks for temporaries in the data folder, walks
 * the records for missing blob files, and last compares index ids with memory. The order matters:
 * the reference set and the missing-data walk read lists that earlier steps filled.
 */
#include "store/data_check_scan.hpp"

#include <string_view>

#include "store/blob_files.hpp"
#include "store/blob_names.hpp"
#include "store/data_check_rules.hpp"
#include "store/data_files.hpp"
#include "store/index_files.hpp"

namespace store {
namespace {

// The index files' temporaries, in the order they are reported.
constexpr std::string_view kIndexTemporaries[] = {"history.toml.tmp", "pinned.toml.tmp"};
// The settings file's temporary: reported, never deleted by the check, since
// the settings are written without the store's writers' lock.
constexpr std::string_view kConfigTemporary = "config.toml.tmp";

std::expected<void, StoreOpError> scan_data_folder(Store& store, DataCheckReport& report) {
    for (const auto name : kIndexTemporaries) {
        // An error ends the scan; a present file yields its size and is added as a temporary in
        // the data folder.
        const auto size = data_file_exists(store.data_dir(), name);
        if (!size) return std::unexpected(StoreOpError::store(size.error()));
        if (*size) report.temp_files.push_back({std::string(name), **size, true});
    }
    const auto config_tmp = data_file_exists(store.data_dir(), kConfigTemporary);
    if (!config_tmp) return std::unexpected(StoreOpError::store(config_tmp.error()));
    if (*config_tmp) report.unexpected_files.emplace_back(kConfigTemporary);
    return {};
}

// Records whose id repeats in their own list are left out: which of them a
// missing file belongs to cannot be told.
std::expected<void, StoreOpError> find_missing_data(Store& store, DataCheckReport& report) {
    for (const auto& record : filter_ids_in_set(report)) {
        if (auto open = check_open(store); !open) return open;
        // Only each format's blob is tested, not its thumbnail; the first missing one reports the
        // record once and ends its loop.
        for (const auto& format : record.meta->formats) {
            const auto exists = blob_file_exists(store.data_dir(), format.blob);
            if (!exists) return std::unexpected(StoreOpError::store(exists.error()));
            if (!*exists) {
                report.missing_data.push_back({entry_report_label(*record.meta), record.meta->id, record.pinned});
                break;
            }
        }
    }
    return {};
}

}  // namespace

std::expected<void, StoreOpError> scan_blob_folder(const std::filesystem::path& data_dir, const BlobNameSet& referenced,
                                                   DataCheckReport& report,
                                                   const std::function<std::expected<void, StoreOpError>()>& still_open) {
    // Holds the last answer of still_open; default-constructed it is success, so an empty folder
    // returns success.
    std::expected<void, StoreOpError> open;
    const auto listed = visit_blob_dir(data_dir, [&](const BlobDirEntry& entry) {
        open = still_open();
        if (!open) return false;
        // Folders and links are neither classified nor reported.
        if (entry.is_folder || entry.is_link) return true;
        switch (classify_blob_folder_name(entry.name)) {
        case BlobFolderName::Temporary:
            // Even beside a referenced blob: no write is running under the
            // writers' lock, so it is a leftover.
            report.temp_files.push_back({entry.name, entry.size, false});
            break;
        case BlobFolderName::Blob:
            if (!referenced.contains(ascii_lowercase_name(entry.name)))
                report.unreferenced_files.push_back({entry.name, entry.size});
            break;
        case BlobFolderName::Unexpected:
            report.unexpected_files.push_back("blobs\\" + entry.name);
            break;
        }
        return true;
    });
    // A listing error wins over a close found during it.
    if (!listed) return std::unexpected(StoreOpError::store(listed.error()));
    return open;
}

std::expected<DataCheckReport, StoreOpError> scan_data(Store& store, const PendingDeletes& pending) {
    if (auto open = check_open(store); !open) return std::unexpected(open.error());

    DataCheckReport report;
    PinnedList memory_tree;
    {
        auto data = store.lock_data();
        if (!data) return std::unexpected(data.error());
        report.memory_history = snapshot_history(**data);
        memory_tree = (*data)->pinned;
    }

    auto file_history = load_history_index(store.data_dir());
    if (!file_history) return std::unexpected(StoreOpError::store(file_history.error()));
    const auto file_tree = load_pinned_index(store.data_dir());
    if (!file_tree) return std::unexpected(StoreOpError::store(file_tree.error()));
    // Tested again after the index reads, before the blob folder is listed.
    if (auto open = check_open(store); !open) return std::unexpected(open.error());

    report.memory_pinned_items = collect_all_pinned_items(memory_tree);
    report.file_history = std::move(*file_history);
    report.file_pinned_items = collect_all_pinned_items(*file_tree);
    // Copied in so that the reference set and the repair both see the pending deletes.
    report.pending_index_deletes = pending;

    // Index-file lists count as references, so a blob named only by history.toml or pinned.toml is
    // not reported unreferenced.
    const BlobNameSet referenced = build_reference_sets(report);
    const auto still_open = [&] { return check_open(store); };
    if (auto done = scan_blob_folder(store.data_dir(), referenced, report, still_open); !done)
        return std::unexpected(done.error());
    if (auto done = scan_data_folder(store, report); !done) return std::unexpected(done.error());
    if (auto done = find_missing_data(store, report); !done) return std::unexpected(done.error());

    report.files_match_memory = files_match_memory(report);
    return report;
}

}  // namespace store
