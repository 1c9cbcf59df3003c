/*
 * Starts the clipboard threads and owns them in one handle. The watcher starts first. The capture
 * worker's context then shares the watcher's clipboard window and watch control, together with a
 * new work ledger that the handle keeps for the end. At start-up the found clipboard is either
 * restored on a detached thread or queued for capture.
 */
#include "app/clipboard_threads.hpp"

#include <fmt/format.h>

#include "clipboard/capture_worker.hpp"
#include "clipboard/restore.hpp"
#include "runtime/panic.hpp"
#include "runtime/thread.hpp"

namespace app {

std::expected<ClipboardWatcherHandle, win::SystemError> start_clipboard_threads(
    std::shared_ptr<config::SharedConfig> config, std::shared_ptr<store::Store> store, NoticeSink sink,
    WakeCallback wake) {
    // Read once at start; later changes reach the watcher through its watch control.
    const bool watch = config->read([](const config::Config& c) { return c.general.clipboard_watch; });
    auto started = start_clipboard_watcher(watch);
    if (!started) return std::unexpected(started.error());
    ClipboardWatcherHandle handle = std::move(started->handle);

    auto notices = std::make_shared<clipboard::CaptureNotices>();
    notices->sink = std::move(sink);
    handle.capture_ledger = std::make_shared<WorkLedger>();
    clipboard::CaptureContext context{std::move(config), handle.clipboard_window, handle.watch_control,
                                      std::move(store),  std::move(notices),     std::move(wake),
                                      handle.capture_ledger};
    auto worker = start_thread("", [requests = std::make_shared<Receiver<clipboard::CaptureRequest>>(
                                        std::move(started->capture_requests)),
                                    context = std::move(context)]() mutable {
        clipboard::run_capture_worker(std::move(*requests), std::move(context));
    });
    // A watcher that fails is returned as an error, but a worker thread that cannot start is
    // treated as a fault.
    if (!worker) panic(fmt::format("クリップボードの取り込みスレッドを起動できない（{}）", worker.error().code()));
    handle.capture_thread = std::move(*worker);
    return handle;
}

void sync_clipboard_at_startup(const config::SharedConfig& config, const ClipboardWatcherHandle& handle,
                               const std::shared_ptr<store::Store>& store) {
    const auto general = config.read([](const config::Config& c) { return c.general; });
    if (!general.startup_clipboard_sync) return;
    // CountClipboardFormats also returns zero when the call itself fails, so that case takes the
    // restore path too.
    if (::CountClipboardFormats() == 0) {
        auto restore = start_thread("tavin-restore", [store, window = handle.clipboard_window] {
            clipboard::restore_at_startup(store, *window);
        });
        // The restore thread is detached and never waited for; if it cannot start, nothing is
        // done.
        if (restore) restore->detach();
    } else if (general.clipboard_watch && handle.capture_sender) {
        handle.capture_sender->send(clipboard::CaptureRequest{nullptr});
    }
}

}  // namespace app
