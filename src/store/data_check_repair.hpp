#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "store/blob_references.hpp"
#include "store/data_check_report.hpp"
#include "store/store.hpp"
#include "store/store_error.hpp"

// Deleting what the user approved after a data check. The approved report is
// a snapshot the user looked at, so it is never trusted alone: the repair
// scans again under the same locks and acts only on what both reports hold.
namespace store {

// Begins an operation with the writers' lock (Closed, Halted), scans again
// (its errors), refuses with FilesChangedWhileRunning when the index files
// hold ids memory does not know, and then, in this order, deletes the
// approved unreferenced and temporary files, removes the approved history
// entries and pinned items whose data is missing (rewriting their index file
// for each), and deletes the files of the removed entries that nothing
// references any more. Halted when the data lock is found poisoned on the
// way; what was done stays done.
// `go_ahead` is asked once, after the scan and before anything is deleted:
// when it says no, the repair ends as Closed, having changed nothing.
std::expected<RepairReport, StoreOpError> repair_data(const std::shared_ptr<Store>& store,
                                                      const DataCheckReport& approved,
                                                      const std::function<bool()>& go_ahead = {});

// The repair after its fresh scan, for a caller that holds an operation and
// the writers' lock, whose list is `pending`.
std::expected<RepairReport, StoreOpError> repair_after_scan(Store& store, DeletesLock& pending,
                                                            const DataCheckReport& approved,
                                                            const DataCheckReport& fresh);

// Deletes the blob and then the thumbnail file of every format of the
// entries, each file once, except the names in `referenced` (compared in
// ASCII lower case) and those not on disk; counts them in the report's
// entry_files_approved, and each one that went (or had gone meanwhile) in
// entry_files_deleted. A file that cannot be deleted adds a text to the
// report's failures. False when it stopped because the store began to close.
bool delete_blob_list(Store& store, const std::vector<EntryMeta>& entries, const BlobNameSet& referenced,
                      RepairReport& report);

}  // namespace store
