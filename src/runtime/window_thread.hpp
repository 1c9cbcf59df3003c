#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>

#include <windows.h>

#include "runtime/channel.hpp"
#include "runtime/thread.hpp"
#include "win/system_error.hpp"

namespace app {

// Posts the close message to a window thread's window and waits for the
// thread in 500 ms steps, serving messages sent to the calling thread in the
// meantime (so a closing thread that sends to our windows cannot deadlock us)
// and posting the message again after every step; then collects the thread.
void stop_window_thread(HWND window, uint32_t close_message, Thread& thread);

// The same, given up at the deadline: true when the thread has ended (and is
// collected), false when it still runs (it is left joinable).
bool stop_window_thread(HWND window, uint32_t close_message, Thread& thread,
                        std::chrono::steady_clock::time_point deadline);

// The same wait without any message to post: for a worker whose channel has
// been closed.
void wait_for_thread(Thread& thread);

// The same wait, given up at the deadline: true when the thread has ended
// (and is collected), false when it still runs (it is left joinable).
bool wait_for_thread_until(Thread& thread, std::chrono::steady_clock::time_point deadline);

// One step of a wait for any of several handles that serves the messages
// sent to this thread meanwhile. It returns when a handle is signalled (its
// index); after serving sent messages, or after half a second, to be called
// again (the messages may have changed what the caller waits for, so it
// looks again first); at the deadline; or when the wait itself fails (said
// on standard error).
struct WaitStep {
    enum class Kind { Signalled, Again, TimedOut, Failed } kind;
    size_t index = 0;  // Signalled: which handle
};
WaitStep wait_step(std::span<const HANDLE> handles, std::chrono::steady_clock::time_point deadline);

// Waits for a just started window thread's first answer: its window (or what
// it reports once ready), or the error that stopped it. A thread that ends
// without answering counts as E_FAIL. On an error the thread is let run on to
// its end, since it has nothing left to stop.
template <typename T>
std::expected<T, win::SystemError> wait_start_reply(Receiver<std::expected<T, win::SystemError>>& replies,
                                                    Thread& thread) {
    auto reply = replies.recv();
    if (reply && *reply) return std::move(**reply);
    thread.detach();
    return std::unexpected(reply ? reply->error() : win::SystemError::from_hresult(E_FAIL));
}

}  // namespace app
