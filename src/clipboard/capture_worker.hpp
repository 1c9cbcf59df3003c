#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <windows.h>

#include "clipboard/capture_notices.hpp"
#include "clipboard/clipboard_window.hpp"
#include "clipboard/watch_control.hpp"
#include "clipboard/watcher.hpp"
#include "config/shared_config.hpp"
#include "runtime/channel.hpp"
#include "runtime/work_ledger.hpp"
#include "store/store.hpp"

namespace clipboard {

// What the capture worker holds besides its channel.
struct CaptureContext {
    std::shared_ptr<config::SharedConfig> config;
    std::shared_ptr<ClipboardWindow> clipboard_window;
    std::shared_ptr<WatchControl> watch;
    std::shared_ptr<store::Store> store;
    std::shared_ptr<CaptureNotices> notices;
    app::WakeCallback wake;  // after every capture that reached the store
    // Each capture as the end of the program sees it; may be null.
    std::shared_ptr<app::WorkLedger> ledger;
};

// Body of the capture worker thread; returns when the channel is closed or
// shut-down's last request comes, after capturing at once what waited in the
// quiet period then. Each request starts a quiet period of add_interval_ms
// that every further request starts again; then, unless watching is off or a
// window of the burst, the foreground window or the clipboard owner matches
// an ignoring window filter, the clipboard is captured. A capture that fails
// unexpectedly is logged to panic.log, turns watching off and tells the user.
void run_capture_worker(app::Receiver<CaptureRequest> requests, CaptureContext context);

// One capture with the settings copied for its request.
using CaptureStep = std::function<void(const config::Config& settings, const CaptureContext& context)>;

// Whenever no request has come for this long, the blocks that the picture
// codec keeps between pictures go back to the system
// (dib::release_kept_codec_memory): a program that waits in the background
// holds no codec memory. The next request for a picture makes them ready
// again (dib::prepare_webp_encoder) while the clipboard settles.
inline constexpr std::chrono::milliseconds kCodecMemoryIdle{5'000};

// The worker's loop with the capture step given (capture_clipboard in the
// program).
void run_capture_loop(app::Receiver<CaptureRequest>& requests, const CaptureContext& context,
                      const CaptureStep& capture, std::chrono::milliseconds codec_memory_idle = kCodecMemoryIdle);

}  // namespace clipboard
