#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "store/blob_references.hpp"
#include "store/data_check_report.hpp"
#include "store/records.hpp"

// The data check's decisions that need no file: what a name in `blobs` is,
// which names are referenced, which records the missing-data walk looks at,
// whether the index files match memory, and what the user approved.
namespace store {

using IdSet = std::unordered_set<EntryId>;

// The label of an entry in the report: the first line of its title (or, with
// no title, of its preview), at most 50 characters; otherwise its format
// names, as "（CF_UNICODETEXT, CF_LOCALE）".
std::string entry_report_label(const EntryMeta& entry);

// Every pinned item's record in tree order (a folder's subtree before its
// next sibling).
std::vector<EntryMeta> collect_all_pinned_items(const PinnedList& top);

// The ids that occur more than once in the list.
IdSet duplicate_ids(const std::vector<EntryMeta>& entries);

// The lower-cased blob and thumb names of every entry of every list.
BlobNameSet referenced_blob_names(std::initializer_list<std::span<const EntryMeta>> lists);

// The names referenced by the report's memory, pending and index-file lists.
BlobNameSet build_reference_sets(const DataCheckReport& report);

enum class BlobFolderName {
    Temporary,  // a blob-form name followed by ".tmp", in any letter case
    Blob,
    Unexpected,
};

BlobFolderName classify_blob_folder_name(std::string_view name);

// A record the missing-data walk looks at, and which list it came from.
struct CheckedRecord {
    const EntryMeta* meta = nullptr;
    bool pinned = false;
};

// The records of `entries` whose id is not in `skip`, in order.
std::vector<const EntryMeta*> skip_ids_in_set(const std::vector<EntryMeta>& entries, const IdSet& skip);

// The walk's records: the history and then the pinned items, each without
// the ids that occur more than once in its own list. The records point into
// the report.
std::vector<CheckedRecord> filter_ids_in_set(const DataCheckReport& report);

// Every id of history.toml is in memory or pending, and every id of
// pinned.toml is among the pinned items in memory. Memory may know more.
bool files_match_memory(const DataCheckReport& report);

// What the user approved, keyed as the repair compares: names in ASCII lower
// case, temporary files by location too, missing data by id and kind.
class RepairApproval {
public:
    explicit RepairApproval(const DataCheckReport& approved);

    bool approves(const UnreferencedFile& file) const;
    bool approves(const TempFile& file) const;
    bool approves(const MissingDataItem& item) const;

private:
    std::unordered_set<std::string> unreferenced_;
    std::unordered_set<std::string> temp_in_data_folder_;
    std::unordered_set<std::string> temp_in_blobs_;
    IdSet missing_history_;
    IdSet missing_pinned_;
};

}  // namespace store
