#pragma once

#include <functional>
#include <optional>

#include "hotkey/caret_requests.hpp"
#include "hotkey/uia_caret.hpp"
#include "runtime/thread.hpp"

// The caret worker "tavin-uia": started at the first menu that asks UI
// Automation for the caret, asked one request at a time, stopped and joined
// when the hot-key window goes.
namespace hotkey {

// Runs on the worker's thread after COM is set up; nothing when the finder
// cannot be made (the worker then ends at once).
using CaretFinderFactory = std::function<std::optional<CaretFinder>()>;

class CaretWorker {
public:
    CaretWorker() = default;
    explicit CaretWorker(CaretFinderFactory factory) : factory_(std::move(factory)) {}
    CaretWorker(const CaretWorker&) = delete;
    CaretWorker& operator=(const CaretWorker&) = delete;
    ~CaretWorker() { stop(); }

    // The caret, or nothing (the menu then opens at the mouse). Starts the
    // worker at the first call; a worker that could not be started is not
    // tried again.
    std::optional<ScreenPoint> ask(std::chrono::milliseconds deadline = kCaretDeadline);

    // Closes the request channel, which ends the worker after its current
    // request, and joins it. No request is made after.
    void stop();

private:
    enum class State { NotStarted, StartFailed, Running, Stopped };
    void start();

    CaretFinderFactory factory_ = make_uia_caret_finder;
    State state_ = State::NotStarted;
    CaretWorkerLink link_;
    app::Thread thread_;
};

}  // namespace hotkey
