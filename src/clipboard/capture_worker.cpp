#include "clipboard/capture_worker.hpp"

#include <chrono>

#include "clipboard/capture.hpp"
#include "clipboard/capture_rules.hpp"
#include "clipboard/window_filters.hpp"
#include "images/codec_memory.hpp"
#include "images/webp_codec.hpp"
#include "runtime/thread.hpp"
#include "win/resident_pages.hpp"

namespace clipboard {

namespace {

using Clock = std::chrono::steady_clock;

// How a burst ended: quiet for the whole period, or cut short by the end of
// the worker (the channel closed or shut-down's last request), after which
// what waits is still captured.
enum class Burst { Ended, Closing };

// Waits until no request has come for the quiet period, counted from
// `start`, noting in `skip` whether any request's window matched an ignoring
// filter.
Burst wait_for_quiet(app::Receiver<CaptureRequest>& requests, const config::Config& settings, Clock::time_point start,
                     bool& skip) {
    const auto period = quiet_period(settings.history.add_interval_ms);
    auto deadline = start + period;
    for (;;) {
        std::optional<CaptureRequest> next;
        switch (requests.recv_until(deadline, next)) {
        case app::RecvStatus::Closed:
            return Burst::Closing;
        case app::RecvStatus::Timeout:
            return Burst::Ended;
        case app::RecvStatus::Value:
            if (next->last) return Burst::Closing;
            if (!settings.window_filters.empty() && window_matches_filters(next->window, settings.window_filters)) {
                skip = true;
            }
            deadline = Clock::now() + period;
            break;
        }
    }
}

// Every period without a request gives the codec's kept blocks back, also
// those that other threads' pictures left since. Nothing once the worker is
// to end.
std::optional<CaptureRequest> next_request(app::Receiver<CaptureRequest>& requests, std::chrono::milliseconds idle) {
    std::optional<CaptureRequest> request;
    while (requests.recv_until(Clock::now() + idle, request) == app::RecvStatus::Timeout) {
        dib::release_kept_codec_memory();
    }
    if (request && request->last) return std::nullopt;
    return request;
}

// The capture of a burst, unless watching is off or an ignoring filter
// matches a window of the burst, the foreground window or the clipboard's
// owner. A capture that fails unexpectedly turns watching off and says so.
void capture_unless_filtered(const config::Config& settings, const CaptureContext& context, bool skip,
                             const CaptureStep& capture) {
    if (!context.watch->watching->load() || skip) return;
    const auto& filters = settings.window_filters;
    if (window_matches_filters(::GetForegroundWindow(), filters) ||
        window_matches_filters(::GetClipboardOwner(), filters)) {
        return;
    }
    const app::PieceUnderWay under_way(context.ledger.get(), app::ActionKind::CaptureClipboard);
    if (!under_way) return;
    if (!app::run_guarded([&] { capture(settings, context); })) {
        post_capture_notice(*context.notices, WatchingStopped{set_watching(*context.watch, false)});
    }
}

}  // namespace

void run_capture_loop(app::Receiver<CaptureRequest>& requests, const CaptureContext& context,
                      const CaptureStep& capture, std::chrono::milliseconds codec_memory_idle) {
    while (auto request = next_request(requests, codec_memory_idle)) {
        const config::Config settings = context.config->snapshot();
        bool skip = window_matches_filters(request->window, settings.window_filters);
        // The picture codec is made ready while the clipboard settles, so a
        // picture after a pause encodes about as fast as one after another;
        // not for a copy without a picture, for it takes tens of megabytes.
        // It stops when the quiet period would end, never holding up the
        // capture: what is not ready then is made ready by the encode itself.
        const auto quiet_from = Clock::now();
        if (::IsClipboardFormatAvailable(CF_DIB)) {
            dib::prepare_webp_encoder(quiet_from + quiet_period(settings.history.add_interval_ms), &win::bring_pages_in);
        }
        // A copy made a moment before the end is kept like any other: the
        // quiet period is cut short, not the capture.
        const Burst burst = wait_for_quiet(requests, settings, quiet_from, skip);
        capture_unless_filtered(settings, context, skip, capture);
        if (burst == Burst::Closing) return;
    }
}

void run_capture_worker(app::Receiver<CaptureRequest> requests, CaptureContext context) {
    run_capture_loop(requests, context, [](const config::Config& settings, const CaptureContext& c) {
        capture_clipboard(settings, *c.clipboard_window, c.store, *c.notices, c.wake, c.ledger.get());
    });
}

}  // namespace clipboard
