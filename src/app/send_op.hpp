#pragma once

#include <chrono>
#include <memory>
#include <source_location>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "clipboard/clipboard_window.hpp"
#include "ops/op_request.hpp"
#include "runtime/notice_queue.hpp"

namespace app {

// Start-up's actions worker: on success the App keeps the sending end of its
// channel; otherwise the error box says the viewer's actions are not
// available and the program goes on without them.
void start_actions_worker(App& app, std::shared_ptr<clipboard::ClipboardWindow> clipboard_window, NoticeSink sink);

// Puts one request on the actions worker's channel; true when it went in.
// Dropped without a word once shut-down has begun or when the worker never
// started (start-up said so). When the worker has ended by a fault, the first
// request that finds its channel closed tells the user once that these
// actions cannot be carried out any more; later ones only go to standard
// error.
bool send_op(App& app, ops::OpRequest request);

// How long shut-down waits for the requests already queued.
inline constexpr std::chrono::milliseconds kActionsDrainLimit{20000};

// Shut-down, before the store closes: the channel closed, then the worker
// waited for while it carries out what is queued (serving sent messages),
// so that no pin, rename or delete queued behind a slow request finds the
// store closed. A worker still busy at the limit is let run on; the requests
// it has not taken yet are taken back, and they and the one in progress are
// named on standard error and in panic.log (placed at `where`). Returns those
// lines; none when the worker finished.
std::vector<std::string> drain_actions_worker(App& app, std::chrono::milliseconds limit = kActionsDrainLimit,
                                              std::source_location where = std::source_location::current());

}  // namespace app
