#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "hotkey/placement.hpp"
#include "runtime/channel.hpp"

// The requests by which the hot-key thread asks the caret worker for the
// caret, one at a time and each with a deadline, because UI Automation calls
// into other programs can block.
namespace hotkey {

using CaretClock = std::chrono::steady_clock;

inline constexpr std::chrono::milliseconds kCaretDeadline{400};

struct CaretReply {
    bool found = false;
    ScreenPoint point;  // only when found
};

struct CaretRequest {
    app::Sender<CaretReply> reply;  // of a channel made for this request
    CaretClock::time_point deadline;
};

// The asking end: the request channel and the flag that is set from the
// moment a request is sent until the worker has served or dropped it.
struct CaretWorkerLink {
    app::Sender<CaretRequest> requests;
    std::shared_ptr<std::atomic<bool>> busy;
};

// The worker's loop: serves each request until the channel closes, dropping
// unanswered those whose deadline has passed without any automation call,
// and clears `busy` after each request and at its end.
void serve_caret_requests(app::Receiver<CaretRequest>& requests, std::atomic<bool>& busy,
                          const std::function<std::optional<ScreenPoint>()>& find_caret);

// Asks for the caret and waits until `deadline` after the send. Nothing
// when an earlier request is still being served (nothing is sent then), when
// the worker has ended, when it answers late or finds no caret.
std::optional<ScreenPoint> ask_caret(const CaretWorkerLink& link,
                                     std::chrono::milliseconds deadline = kCaretDeadline);

}  // namespace hotkey
