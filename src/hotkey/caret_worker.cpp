/*
 * Runs the caret search on its own thread, started on the first ask, inside a multithreaded COM
 * apartment. The finder the factory makes serves requests until stop drops the sender; a thread
 * that cannot start leaves the worker StartFailed, and later asks get nothing without a retry.
 */
#include "hotkey/caret_worker.hpp"

#include <objbase.h>

namespace hotkey {

namespace {

void run_caret_worker(app::Receiver<CaretRequest>& requests, std::atomic<bool>& busy,
                      const CaretFinderFactory& factory) {
    // When COM or the factory fails, no request is served; the receiver is still reset below.
    if (SUCCEEDED(::CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
        if (auto find = factory()) {
            serve_caret_requests(requests, busy, *find);
            *find = nullptr;  // the automation object goes before the apartment
        }
        ::CoUninitialize();
    }
    requests.reset();  // later requests find the worker gone
    busy.store(false);
}

}  // namespace

void CaretWorker::start() {
    auto busy = std::make_shared<std::atomic<bool>>(false);
    auto [sender, receiver] = app::make_channel<CaretRequest>();
    auto shared_receiver = std::make_shared<app::Receiver<CaretRequest>>(std::move(receiver));
    auto thread = app::start_thread("tavin-uia", [shared_receiver, busy, factory = factory_] {
        run_caret_worker(*shared_receiver, *busy, factory);
    });
    if (!thread) {
        state_ = State::StartFailed;
        return;
    }
    state_ = State::Running;
    link_ = {std::move(sender), std::move(busy)};
    thread_ = std::move(*thread);
}

std::optional<ScreenPoint> CaretWorker::ask(std::chrono::milliseconds deadline) {
    if (state_ == State::NotStarted) start();
    if (state_ != State::Running) return std::nullopt;
    return ask_caret(link_, deadline);
}

void CaretWorker::stop() {
    if (state_ == State::Running) {
        // Dropping the only sender ends the worker's recv loop, so the join can return.
        link_.requests.reset();
        thread_.join();
        link_.busy.reset();
    }
    // Stopped even if never started, so a later ask does not start the thread.
    state_ = State::Stopped;
}

}  // namespace hotkey
