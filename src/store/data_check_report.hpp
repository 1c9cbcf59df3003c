#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/records.hpp"
#include "utf/saturating.hpp"

// What the data check found and what its repair did. Both are plain values:
// the scan's report goes to the viewer in a notice and, once the user has
// agreed, comes back in the repair request.
namespace store {

// A file in `blobs` with the blob-file name form that nothing references.
struct UnreferencedFile {
    std::string name;  // as found in `blobs`, without folder
    uint64_t size = 0;

    friend bool operator==(const UnreferencedFile&, const UnreferencedFile&) = default;
};

// A history entry or pinned item one of whose blob files is missing.
struct MissingDataItem {
    std::string label;
    EntryId id;
    bool pinned = false;

    friend bool operator==(const MissingDataItem&, const MissingDataItem&) = default;
};

// A temporary file left by an interrupted write.
struct TempFile {
    std::string name;  // without folder
    uint64_t size = 0;
    bool in_data_folder = false;  // an index file's temporary, beside the index

    friend bool operator==(const TempFile&, const TempFile&) = default;
};

struct DataCheckReport {
    std::vector<UnreferencedFile> unreferenced_files;
    std::vector<MissingDataItem> missing_data;
    std::vector<TempFile> temp_files;
    // Display paths ("blobs\name", or "config.toml.tmp"); reported, never deleted.
    std::vector<std::string> unexpected_files;

    // What the repair compares; the viewer does not show these.
    std::vector<EntryMeta> memory_history;       // newest first
    std::vector<EntryMeta> memory_pinned_items;  // in tree order
    std::vector<EntryMeta> pending_index_deletes;
    std::vector<EntryMeta> file_history;
    std::vector<EntryMeta> file_pinned_items;  // in tree order
    // The index files hold no id that memory (or, for history.toml, the
    // pending index deletes) does not know.
    bool files_match_memory = false;

    friend bool operator==(const DataCheckReport&, const DataCheckReport&) = default;
};

struct RepairReport {
    // One text per file not deleted and per pinned item not removed.
    std::vector<std::string> failures;
    // The last failure to rewrite history.toml after a history entry left.
    std::optional<std::string> history_write_error;
    uint64_t files_deleted = 0;   // unreferenced and temporary files
    uint64_t bytes_deleted = 0;   // their sizes as scanned, saturating
    uint64_t items_removed = 0;   // history entries and pinned items
    bool stopped = false;         // the store began to close and the repair ended early
    // What the repair set out to do: the approved files and items that the
    // fresh scan found too, so that an early end can say what it left.
    uint64_t files_approved = 0;
    uint64_t items_approved = 0;
    // The files of the entries taken off the lists that the last phase set
    // out to delete (those still on disk that nothing else names), and how
    // many of them went. Not in files_deleted: the viewer counts the
    // findings it showed, not what their removal took along.
    uint64_t entry_files_approved = 0;
    uint64_t entry_files_deleted = 0;

    friend bool operator==(const RepairReport&, const RepairReport&) = default;
};

// The total size of unreferenced or temporary files, as the viewer shows
// it, saturating.
template <typename File>
uint64_t total_size(const std::vector<File>& files) {
    uint64_t sum = 0;
    for (const auto& f : files) sum = utf::saturating_add(sum, uint64_t{f.size});
    return sum;
}

}  // namespace store
