#pragma once

#include <memory>

#include "clipboard/capture_notices.hpp"
#include "clipboard/clipboard_window.hpp"
#include "config/config.hpp"
#include "runtime/work_ledger.hpp"
#include "store/store.hpp"
#include "store/store_error.hpp"

namespace clipboard {

// Captures the clipboard once into a new history entry, with the capture
// worker's copy of the settings for the filters and limits. Outcomes go to
// the user through notices (each class of store failure once per run) and
// standard error; the user interface is woken after every capture that
// reached the store. Unexpected failures leave it as exceptions, with the
// clipboard and its lock released. With a ledger, the copy enters the history
// only while the end of the program has not stopped the capture.
void capture_clipboard(const config::Config& config, ClipboardWindow& window,
                       const std::shared_ptr<store::Store>& store, CaptureNotices& notices,
                       const app::WakeCallback& wake, app::WorkLedger* ledger = nullptr);

// Tells the user about a store failure of a capture; nothing for Closed.
void report_capture_store_failure(CaptureNotices& notices, const store::StoreOpError& error);

}  // namespace clipboard
