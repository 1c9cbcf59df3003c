#pragma once

// Waiting in tests: for an event or a state, never for a fixed time. The
// deadlines are far beyond what a loaded machine needs, so that only a real
// fault runs them out.

#include <chrono>
#include <functional>

namespace test {

inline constexpr std::chrono::seconds kDeadline{30};

// Checks `done` until it holds or the deadline passes; whether it held.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds deadline = kDeadline);

#ifdef _WIN32
// The same while serving the calling thread's windows (sent and posted
// messages), for waits on other threads that talk to them.
bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds deadline = kDeadline);

// Serves the calling thread's windows for a while: where a test shows that
// something does NOT happen, there is no event to wait for.
void pump_for(std::chrono::milliseconds period);
#endif

}  // namespace test
