#pragma once

#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <source_location>
#include <string_view>

#include <windows.h>

#include "runtime/guarded.hpp"
#include "win/system_error.hpp"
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
    friend std::expected<Thread, win::SystemError> start_thread(std::string_view, std::function<void()>,
                                                        std::source_location);
    win::UniqueHandle handle_;
    std::shared_ptr<std::atomic<bool>> faulted_;
};

// Starts a thread that runs the body through run_guarded, so a fault ends the
// thread alone. The name (may be empty) is given to the thread for
// debuggers.
std::expected<Thread, win::SystemError> start_thread(std::string_view name, std::function<void()> body,
                                             std::source_location where = std::source_location::current());

}  // namespace app
