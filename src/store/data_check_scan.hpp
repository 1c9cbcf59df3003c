#pragma once

#include <expected>
#include <filesystem>
#include <functional>

#include "store/blob_references.hpp"
#include "store/data_check_report.hpp"
#include "store/store.hpp"
#include "store/store_error.hpp"

namespace store {

// Looks for what has gone wrong between memory, the two index files and the
// folder `blobs`, and changes nothing, in memory or on disk. The caller is
// inside an operation and holds the writers' lock, whose list is `pending`.
// Closed when the store begins to close (tested for every file and record),
// Halted when the data lock is poisoned, Store with the first failed read.
std::expected<DataCheckReport, StoreOpError> scan_data(Store& store, const PendingDeletes& pending);

// The scan of the folder `blobs`: temporary, unreferenced and unexpected
// files into `report`. `still_open` is asked before each entry of the
// listing, and its first error ends the scan there, so a shut-down never
// waits for the rest of a large folder.
std::expected<void, StoreOpError> scan_blob_folder(const std::filesystem::path& data_dir, const BlobNameSet& referenced,
                                                   DataCheckReport& report,
                                                   const std::function<std::expected<void, StoreOpError>()>& still_open);

}  // namespace store
