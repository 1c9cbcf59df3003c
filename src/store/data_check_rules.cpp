/*
 * Holds the data check's pure decisions, shared by the scan and the repair. Blob names are
 * compared in ASCII lower case throughout, and ids through IdSet. RepairApproval is built once
 * from the approved report and then asked about each finding of the fresh scan, keyed by name and
 * folder or by id and kind.
 */
#include "store/data_check_rules.hpp"

#include <fmt/format.h>

#include "store/blob_names.hpp"
#include "store/entry_label.hpp"
#include "store/pinned_tree.hpp"
#include "utf/chars.hpp"

namespace store {
namespace {

constexpr size_t kLabelChars = 50;
constexpr std::string_view kTmpEnding = ".tmp";

IdSet ids_of(std::span<const EntryMeta> entries) {
    IdSet ids;
    for (const auto& e : entries) ids.insert(e.id);
    return ids;
}

bool all_ids_in(std::span<const EntryMeta> entries, const IdSet& known) {
    for (const auto& e : entries) {
        if (!known.contains(e.id)) return false;
    }
    return true;
}

}  // namespace

std::string entry_report_label(const EntryMeta& entry) {
    // A title whose first line is empty falls through to the format names even when a preview
    // exists, since the preview is used only when there is no title at all.
    const std::optional<std::string>& text = entry.title ? entry.title : entry.preview;
    if (text) {
        const std::string_view line = first_line(*text);
        if (!line.empty()) return std::string(utf::first_chars(line, kLabelChars));
    }
    std::string names;
    for (const auto& format : entry.formats) {
        if (!names.empty()) names += ", ";
        names += format.format_name;
    }
    // An entry with no formats gives empty brackets.
    return fmt::format("（{}）", names);
}

std::vector<EntryMeta> collect_all_pinned_items(const PinnedList& top) {
    std::vector<EntryMeta> items;
    for (const auto& node : top) collect_pinned_items(node, items);
    return items;
}

// For A, B, A, A the result is {A}: the second A fails to insert into seen, and later repeats add
// nothing more.
IdSet duplicate_ids(const std::vector<EntryMeta>& entries) {
    IdSet seen, repeated;
    for (const auto& e : entries) {
        if (!seen.insert(e.id).second) repeated.insert(e.id);
    }
    return repeated;
}

BlobNameSet referenced_blob_names(std::initializer_list<std::span<const EntryMeta>> lists) {
    BlobNameSet names;
    for (const auto& list : lists) {
        for (const auto& entry : list) collect_lowercase_names(entry, names);
    }
    return names;
}

BlobNameSet build_reference_sets(const DataCheckReport& report) {
    return referenced_blob_names({report.memory_history, report.memory_pinned_items, report.pending_index_deletes,
                                  report.file_history, report.file_pinned_items});
}

BlobFolderName classify_blob_folder_name(std::string_view name) {
    const std::string lower = ascii_lowercase_name(name);
    // The .tmp test and its stem use the lower-cased name, and the size test keeps a bare ".tmp"
    // out; a blob-form name plus ".TMP" is Temporary.
    if (lower.size() > kTmpEnding.size() && lower.ends_with(kTmpEnding) &&
        is_blob_file_name(std::string_view(lower).substr(0, lower.size() - kTmpEnding.size())))
        return BlobFolderName::Temporary;
    // Here the name as found is tested, so its letter case is left to is_blob_file_name.
    return is_blob_file_name(name) ? BlobFolderName::Blob : BlobFolderName::Unexpected;
}

// The pointers point into entries and are good only while that vector is alive and unchanged.
std::vector<const EntryMeta*> skip_ids_in_set(const std::vector<EntryMeta>& entries, const IdSet& skip) {
    std::vector<const EntryMeta*> kept;
    for (const auto& e : entries) {
        if (!skip.contains(e.id)) kept.push_back(&e);
    }
    return kept;
}

std::vector<CheckedRecord> filter_ids_in_set(const DataCheckReport& report) {
    std::vector<CheckedRecord> records;
    // Duplicates are found per list, so an id in both history and pinned items is still checked in
    // each.
    for (const EntryMeta* e : skip_ids_in_set(report.memory_history, duplicate_ids(report.memory_history)))
        records.push_back({e, false});
    for (const EntryMeta* e : skip_ids_in_set(report.memory_pinned_items, duplicate_ids(report.memory_pinned_items)))
        records.push_back({e, true});
    return records;
}

bool files_match_memory(const DataCheckReport& report) {
    IdSet history = ids_of(report.memory_history);
    // Pending deletes have left memory but are still listed in history.toml, so they count as
    // known history ids.
    for (const auto& e : report.pending_index_deletes) history.insert(e.id);
    return all_ids_in(report.file_history, history) &&
           all_ids_in(report.file_pinned_items, ids_of(report.memory_pinned_items));
}

RepairApproval::RepairApproval(const DataCheckReport& approved) {
    for (const auto& f : approved.unreferenced_files) unreferenced_.insert(ascii_lowercase_name(f.name));
    for (const auto& f : approved.temp_files)
        (f.in_data_folder ? temp_in_data_folder_ : temp_in_blobs_).insert(ascii_lowercase_name(f.name));
    for (const auto& m : approved.missing_data) (m.pinned ? missing_pinned_ : missing_history_).insert(m.id);
}

bool RepairApproval::approves(const UnreferencedFile& file) const {
    return unreferenced_.contains(ascii_lowercase_name(file.name));
}

bool RepairApproval::approves(const TempFile& file) const {
    return (file.in_data_folder ? temp_in_data_folder_ : temp_in_blobs_).contains(ascii_lowercase_name(file.name));
}

bool RepairApproval::approves(const MissingDataItem& item) const {
    return (item.pinned ? missing_pinned_ : missing_history_).contains(item.id);
}

}  // namespace store
