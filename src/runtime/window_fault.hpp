#pragma once

#include <functional>
#include <source_location>
#include <utility>

#include <windows.h>

#include "runtime/guarded.hpp"

namespace app {

// The exit code of a process that a fault has ended.
inline constexpr UINT kFaultExitCode = 3;

// How the program ends after a fault in a window procedure of its
// user-interface thread.
struct WindowFaultEnd {
    // The last save (the store closed and the history written), when it is
    // still safe; run at most once.
    std::function<void()> last_save;
    // Ends the process; ExitProcess in the program, a recorder in tests.
    std::function<void(UINT code)> end_process = [](UINT code) { ::ExitProcess(code); };
};

// Names the calling thread as the user-interface thread and how the program
// ends when one of its window procedures faults.
void set_user_interface_thread(WindowFaultEnd end);

// Forgets it again (tests).
void clear_user_interface_thread();

// Called by every window, dialog and subclass procedure after a fault in it
// has been reported. On the user-interface thread a fault can leave the App
// or the viewer half changed (a viewer refusing every command, a process
// with no window that still holds the single-instance mutex), so the
// program runs its last save and ends. On any other thread it returns, and
// the message goes on to its default handling.
void end_after_window_fault() noexcept;

// The body of a window, dialog or subclass procedure: true when it ran
// through; false after a fault, which end_after_window_fault has handled.
template <typename Body>
bool run_window_guarded(Body&& body, std::source_location where = std::source_location::current()) noexcept {
    if (run_guarded(std::forward<Body>(body), where)) return true;
    end_after_window_fault();
    return false;
}

}  // namespace app
