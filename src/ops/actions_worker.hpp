#pragma once

#include <chrono>
#include <expected>
#include <functional>
#include <memory>

#include "clipboard/clipboard_window.hpp"
#include "config/shared_config.hpp"
#include "ops/op_request.hpp"
#include "ops/ops_context.hpp"
#include "ops/temp_folder.hpp"
#include "runtime/channel.hpp"
#include "runtime/notice_queue.hpp"
#include "runtime/thread.hpp"
#include "store/store.hpp"
#include "win/system_error.hpp"

namespace ops {

// The context start-up gives the worker: the folder TAVIN in the user's
// temporary folder (refused when it holds the data folder) and a new count
// of image jobs.
OpsContext make_ops_context(std::shared_ptr<store::Store> store, std::shared_ptr<config::SharedConfig> config,
                            std::shared_ptr<clipboard::ClipboardWindow> clipboard_window, app::NoticeSink notices);

// Body of the thread "tavin-actions": removes the pictures left in the
// temporary folder by the previous run (or says once why that folder is not
// used), then executes the requests one at a time in the order they arrive,
// until the channel is closed and empty. The end of the program empties the
// folder again (finish_picture_folder). A fault inside a request ends the
// thread; its receiving end goes with it, so later sends fail and the sender
// can tell.
void run_actions_worker(OpsContext context, app::Receiver<OpRequest> requests);

// Executes one request completely: its work, then its notice or its wake-up.
void execute(OpsContext& context, OpRequest request);

// What the end of the program empties: the picture folder, when it is used,
// and the jobs that may still hand a picture in it to another program.
struct PicturesAtEnd {
    PictureFolder folder;
    std::shared_ptr<const ImageJobs> jobs;
};

// The end of the program: waits, until the deadline at most, for the pictures
// on their way to other programs, then empties the folder but for those
// still on their way (they stay until the next start).
void finish_picture_folder(const PicturesAtEnd& pictures, std::chrono::steady_clock::time_point deadline);

// The running worker: the sending end of its channel, and its thread, which
// the end of the program waits for (for a while) once the channel is closed.
struct ActionsWorker {
    app::Sender<OpRequest> requests;
    app::Thread thread;
    std::shared_ptr<app::WorkLedger> ledger;  // see OpsContext
    std::optional<PicturesAtEnd> pictures;    // none when the folder is refused
};

// Starts the worker on its own thread; the system error when the thread
// cannot be started.
std::expected<ActionsWorker, win::SystemError> start_actions_worker(OpsContext context);

// The worker's loop with the step given (`execute` in the program).
using OpStep = std::function<void(OpsContext&, OpRequest)>;
void run_actions_loop(OpsContext& context, app::Receiver<OpRequest>& requests, const OpStep& step);

}  // namespace ops
