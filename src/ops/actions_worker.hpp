#pragma once

#include <expected>
#include <functional>
#include <memory>

#include "clipboard/clipboard_window.hpp"
#include "config/shared_config.hpp"
#include "ops/op_request.hpp"
#include "ops/ops_context.hpp"
#include "runtime/channel.hpp"
#include "runtime/notice_queue.hpp"
#include "runtime/thread.hpp"
#include "store/store.hpp"
#include "win/system_error.hpp"

namespace ops {

// The context start-up gives the worker: the folder TAVIN in the user's
// temporary folder and a new count of image jobs.
OpsContext make_ops_context(std::shared_ptr<store::Store> store, std::shared_ptr<config::SharedConfig> config,
                            std::shared_ptr<clipboard::ClipboardWindow> clipboard_window, app::NoticeSink notices);

// Body of the thread "tavin-actions": removes the temporary folder left by
// the previous run, then executes the requests one at a time in the order
// they arrive, until the channel is closed and empty, and empties the
// temporary folder again on its way out. A fault inside a request ends the
// thread; its receiving end goes with it, so later sends fail and the sender
// can tell.
void run_actions_worker(OpsContext context, app::Receiver<OpRequest> requests);

// Executes one request completely: its work, then its notice or its wake-up.
void execute(OpsContext& context, OpRequest request);

// The running worker: the sending end of its channel, and its thread, which
// shut-down waits for (for a while) once the channel is closed.
struct ActionsWorker {
    app::Sender<OpRequest> requests;
    app::Thread thread;
    std::shared_ptr<const std::atomic<int>> running_kind;  // see OpsContext
};

// Starts the worker on its own thread; the system error when the thread
// cannot be started.
std::expected<ActionsWorker, win::SystemError> start_actions_worker(OpsContext context);

// The worker's loop with the step given (`execute` in the program).
using OpStep = std::function<void(OpsContext&, OpRequest)>;
void run_actions_loop(OpsContext& context, app::Receiver<OpRequest>& requests, const OpStep& step);

}  // namespace ops
