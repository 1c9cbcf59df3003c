#pragma once

#include <cstdint>
#include <expected>
#include <memory>

#include <windows.h>

#include "app/clipboard_watcher.hpp"
#include "app/notice_queue.hpp"
#include "config/shared_config.hpp"
#include "store/store.hpp"

namespace app {

// Start-up's clipboard threads: the watcher (listening when clipboard_watch
// is on) and the capture worker, which posts its wake-ups to the viewer. The
// error is the HRESULT of a watcher that could not start or listen, for
// watcher_start_failure_text. A thread that cannot be started is a fault.
std::expected<ClipboardWatcherHandle, int32_t> start_clipboard_threads(std::shared_ptr<config::SharedConfig> config,
                                                                        std::shared_ptr<store::Store> store,
                                                                        NoticeSink sink, HWND viewer);

// What start-up does with the clipboard it finds, when startup_clipboard_sync
// is on: an empty clipboard gets the newest history entry back on a thread of
// its own that nobody waits for; otherwise, while watching, the clipboard is
// captured as if it had just changed. Failures are silent.
void sync_clipboard_at_startup(const config::SharedConfig& config, const ClipboardWatcherHandle& handle,
                               const std::shared_ptr<store::Store>& store);

}  // namespace app
