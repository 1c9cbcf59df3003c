/*
 * Polls a condition every 2 ms until it holds or a deadline passes, optionally draining the
 * thread's message queue before each check.
 */
#include "support/wait.hpp"

#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

namespace test {

namespace {
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

template <typename Serve>
bool poll_until(const std::function<bool()>& done, std::chrono::milliseconds deadline, Serve serve) {
    const auto until = Clock::now() + deadline;
    for (;;) {
        // Serving comes first, so queued messages are handled even with a zero deadline.
        serve();
        if (done()) return true;
        // The condition is tested before the clock, so a state reached right at the deadline still
        // counts as success.
        if (Clock::now() >= until) return false;
        std::this_thread::sleep_for(2ms);
    }
}
}  // namespace

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
    return poll_until(done, deadline, [] {});
}

#ifdef _WIN32
namespace {
void serve_messages() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}
}  // namespace

bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
    return poll_until(done, deadline, serve_messages);
}

void pump_for(std::chrono::milliseconds period) {
    // The condition never holds, so this runs the whole period.
    poll_until([] { return false; }, period, serve_messages);
}
#endif

}  // namespace test
