#pragma once

#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <source_location>
#include <string_view>

#include <windows.h>

#include "win/unique.hpp"

namespace app {

// A started thread with a system handle that can be waited on. Releasing a
// thread that was neither joined nor detached lets it run on unwaited.
class Thread {
public:
    Thread() = default;
    Thread(Thread&&) noexcept = default;
    Thread& operator=(Thread&&) noexcept = default;

    HANDLE handle() const { return handle_.get(); }
    bool joinable() const { return static_cast<bool>(handle_); }

    // Blocks until the thread has ended; true when its body returned, false
    // when it ended by a fault (already reported by then).
    bool join();

    // Lets the thread run on; nobody waits for it.
    void detach() { handle_.reset(); }

private:
    friend std::expected<Thread, uint32_t> start_thread(std::string_view, std::function<void()>,
                                                        std::source_location);
    win::UniqueHandle handle_;
    std::shared_ptr<std::atomic<bool>> faulted_;
};

// Runs the body and catches every fault that leaves it: the fault is reported
// on standard error and in panic.log, and the result is false. Every thread
// body runs through it; `where` places faults that carry no place of their own.
bool run_guarded(const std::function<void()>& body,
                 std::source_location where = std::source_location::current()) noexcept;

// Starts a thread that runs the body through run_guarded, so a fault ends the
// thread alone. The name (may be empty) is given to the thread for
// debuggers. The error is the system's error code.
std::expected<Thread, uint32_t> start_thread(std::string_view name, std::function<void()> body,
                                             std::source_location where = std::source_location::current());

}  // namespace app
