#pragma once

#include <expected>
#include <memory>

#include <windows.h>

#include "app/clipboard_watcher.hpp"
#include "config/shared_config.hpp"
#include "runtime/notice_queue.hpp"
#include "runtime/wake.hpp"
#include "store/store.hpp"
#include "win/system_error.hpp"

namespace app {

// Start-up's clipboard threads: the watcher (listening when clipboard_watch
// is on) and the capture worker, which wakes the user interface after each
// capture. The error is that of a watcher that could not start or listen, for
// watcher_start_failure_text. A thread that cannot be started is a fault.
std::expected<ClipboardWatcherHandle, win::SystemError> start_clipboard_threads(
    std::shared_ptr<config::SharedConfig> config, std::shared_ptr<store::Store> store, NoticeSink sink,
    WakeCallback wake);

// What start-up does with the clipboard it finds, when startup_clipboard_sync
// is on: an empty clipboard gets the newest history entry back on a thread of
// its own that nobody waits for; otherwise, while watching, the clipboard is
// captured as if it had just changed. Failures are silent.
void sync_clipboard_at_startup(const config::SharedConfig& config, const ClipboardWatcherHandle& handle,
                               const std::shared_ptr<store::Store>& store);

}  // namespace app
