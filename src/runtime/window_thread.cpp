/*
 * Waits on a thread that owns windows with MsgWaitForMultipleObjects and QS_SENDMESSAGE, so
 * messages other threads send to it are served during the wait, in steps of at most 500 ms. The
 * stop variants post the close message and post it again after every timed-out step. The deadline
 * variants return false once time runs out and leave the thread joinable.
 */
#include "runtime/window_thread.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "utf/stderr_line.hpp"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

// Waits while serving sent messages; `repost` runs after each step that
// timed out. Gives up serving messages when the wait itself fails. With a
// deadline, false once it has passed with the thread still running (the
// thread is then left as it is); otherwise the thread is collected.
template <typename Repost>
bool wait_serving_sent_messages(Thread& thread, Repost repost, std::optional<Clock::time_point> deadline) {
    if (!thread.joinable()) return true;
    HANDLE handle = thread.handle();
    DWORD result;
    for (;;) {
        DWORD step = 500;
        if (deadline) {
            // The step is the time left, rounded up to whole milliseconds and clamped to 0..500:
            // 1234 ms left waits 500, 0.3 ms waits 1, and a passed deadline waits 0.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
            step = static_cast<DWORD>(std::clamp<long long>(left, 0, 500));
        }
        result = ::MsgWaitForMultipleObjects(1, &handle, FALSE, step, QS_SENDMESSAGE);
        if (result == WAIT_OBJECT_0 + 1) {
            MSG msg;
            ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
        } else if (result == WAIT_TIMEOUT) {
            if (deadline && Clock::now() >= *deadline) return false;
            repost();
        } else {
            break;
        }
    }
    // Reached through the break when the wait itself failed; join then blocks without serving sent
    // messages.
    if (result != WAIT_OBJECT_0) {
        utf::write_stderr_line(fmt::format(
            "スレッドの終わりを待てませんでした（WAIT_EVENT({})、WIN32_ERROR({})）。送られたメッセージに応じずに待ちます",
            result, ::GetLastError()));
    }
    thread.join();
    return true;
}

}  // namespace

void stop_window_thread(HWND window, uint32_t close_message, Thread& thread) {
    ::PostMessageW(window, close_message, 0, 0);
    wait_serving_sent_messages(thread, [&] { ::PostMessageW(window, close_message, 0, 0); }, std::nullopt);
}

void wait_for_thread(Thread& thread) {
    wait_serving_sent_messages(thread, [] {}, std::nullopt);
}

bool stop_window_thread(HWND window, uint32_t close_message, Thread& thread, Clock::time_point deadline) {
    ::PostMessageW(window, close_message, 0, 0);
    return wait_serving_sent_messages(thread, [&] { ::PostMessageW(window, close_message, 0, 0); }, deadline);
}

bool wait_for_thread_until(Thread& thread, Clock::time_point deadline) {
    return wait_serving_sent_messages(thread, [] {}, deadline);
}

WaitStep wait_step(std::span<const HANDLE> handles, Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // A passed deadline ends the wait without calling MsgWaitForMultipleObjects.
    if (left <= 0) return {WaitStep::Kind::TimedOut};
    const auto count = static_cast<DWORD>(handles.size());
    const DWORD result = ::MsgWaitForMultipleObjects(count, handles.data(), FALSE,
                                                     static_cast<DWORD>(std::min<long long>(left, 500)), QS_SENDMESSAGE);
    // With three handles, results 0 to 2 are Signalled with that index, and 3 means sent messages
    // have arrived.
    if (result < WAIT_OBJECT_0 + count) return {WaitStep::Kind::Signalled, result - WAIT_OBJECT_0};
    if (result == WAIT_OBJECT_0 + count) {
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
        return {WaitStep::Kind::Again};
    }
    // A 500 ms step that ends before the deadline asks the caller to look again.
    if (result == WAIT_TIMEOUT) return {Clock::now() >= deadline ? WaitStep::Kind::TimedOut : WaitStep::Kind::Again};
    utf::write_stderr_line(fmt::format("終了を待てませんでした（WAIT_EVENT({})、WIN32_ERROR({})）", result, ::GetLastError()));
    return {WaitStep::Kind::Failed};
}

}  // namespace app
