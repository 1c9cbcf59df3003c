#pragma once

#include <memory>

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

}  // namespace app
