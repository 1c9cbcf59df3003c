#pragma once

#include <atomic>
#include <cstdint>
#include <expected>
#include <string>
#include <variant>

#include "runtime/notice_queue.hpp"
#include "win/system_error.hpp"

namespace clipboard {

// The capture's way to the user: the notice sink, and whether each class of
// capture failure has been shown in this run (each is shown once; later ones
// go to standard error).
struct CaptureNotices {
    app::NoticeSink sink;
    std::atomic<bool> reported_halted{false};
    std::atomic<bool> reported_index_write{false};
    std::atomic<bool> reported_other{false};
};

// A capture failed unexpectedly and watching was turned off, with the result
// of turning the listener off.
struct WatchingStopped {
    std::expected<void, win::SystemError> turned_off;
};

// The formats admitted from one copy add up to more than capture_total_limit.
struct OverLimit {
    uint64_t total = 0;
    uint64_t limit = 0;
};

using CaptureProblem = std::variant<WatchingStopped, OverLimit>;

// Queues the problem's notice; every call posts.
void post_capture_notice(CaptureNotices& notices, const CaptureProblem& problem);

// Shows a failure of one class once per run: the first time as a notice,
// afterwards as a line on standard error.
void report_capture_failure_once(const app::NoticeSink& sink, std::atomic<bool>& reported, app::ActionKind kind,
                                 std::string detail);

}  // namespace clipboard
