#pragma once

#include <expected>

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

}  // namespace store
