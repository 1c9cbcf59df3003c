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

bool wait_for_thread_within(Thread& thread, std::chrono::milliseconds limit) {
    return wait_serving_sent_messages(thread, [] {}, Clock::now() + limit);
}

}  // namespace app
