/*
 * Keeps which thread is the user-interface thread and how the program ends, under one mutex, and
 * when a fault reaches a window procedure on that thread runs the last save at most once and then
 * ends the process with kFaultExitCode.
 */
#include "runtime/window_fault.hpp"

#include <atomic>
#include <mutex>
#include <optional>

#include "runtime/guarded.hpp"

namespace app {

namespace {

struct Registered {
    std::mutex lock;
    DWORD thread = 0;
    std::optional<WindowFaultEnd> end;
};

Registered& registered() {
    static Registered r;
    return r;
}

// A fault inside the last save itself must not start it again.
std::atomic<bool> ending{false};

}  // namespace

void set_user_interface_thread(WindowFaultEnd end) {
    auto& r = registered();
    std::lock_guard guard(r.lock);
    r.thread = ::GetCurrentThreadId();
    r.end = std::move(end);
    ending = false;
}

void clear_user_interface_thread() {
    auto& r = registered();
    std::lock_guard guard(r.lock);
    r.thread = 0;
    r.end.reset();
    ending = false;
}

void end_after_window_fault() noexcept {
    std::optional<WindowFaultEnd> end;
    {
        auto& r = registered();
        std::lock_guard guard(r.lock);
        if (r.thread == 0 || r.thread != ::GetCurrentThreadId() || !r.end) return;
        end = r.end;
    }
    // The copy taken under the lock is called outside it; the exchange lets only the first fault
    // run the last save, so a fault arriving here again during it goes straight to end_process.
    if (!ending.exchange(true) && end->last_save) run_guarded([&] { end->last_save(); });
    if (end->end_process) end->end_process(kFaultExitCode);
}

}  // namespace app
