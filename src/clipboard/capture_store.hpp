#pragma once

#include <expected>
#include <memory>

#include "runtime/work_ledger.hpp"
#include "store/records.hpp"
#include "store/store.hpp"
#include "store/store_error.hpp"

namespace clipboard {

// The store's half of a capture, under an operation with the writers' lock:
// the blob files of the formats to save (when the history is persisted), the
// entry at the front of the history with an older equal entry removed as
// overlap_check asks and the history trimmed, the capture sound, and
// history.toml rewritten when entries left or save_on_change is on. It reads
// the store's current settings. A failed index write leaves the entry in the
// history and is HistoryWriteFailedKept; a failed blob write keeps nothing
// and is Store. The entry goes into the history only when the ledger (if
// any) lets it commit; otherwise its files are deleted again and the result
// is Closed.
std::expected<void, store::StoreOpError> store_capture(const std::shared_ptr<store::Store>& store,
                                                       store::NewItem copy, app::WorkLedger* ledger = nullptr);

}  // namespace clipboard
