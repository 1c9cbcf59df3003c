#include "runtime/window_thread.hpp"

#include <fmt/format.h>

#include "utf/stderr_line.hpp"

namespace app {

namespace {

// Waits while serving sent messages; `repost` runs after each step that
// timed out. Gives up serving messages when the wait itself fails.
template <typename Repost>
void wait_serving_sent_messages(Thread& thread, Repost repost) {
    if (!thread.joinable()) return;
    HANDLE handle = thread.handle();
    DWORD result;
    for (;;) {
        result = ::MsgWaitForMultipleObjects(1, &handle, FALSE, 500, QS_SENDMESSAGE);
        if (result == WAIT_OBJECT_0 + 1) {
            MSG msg;
            ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
        } else if (result == WAIT_TIMEOUT) {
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
}

}  // namespace

void stop_window_thread(HWND window, uint32_t close_message, Thread& thread) {
    ::PostMessageW(window, close_message, 0, 0);
    wait_serving_sent_messages(thread, [&] { ::PostMessageW(window, close_message, 0, 0); });
}

void wait_for_thread(Thread& thread) {
    wait_serving_sent_messages(thread, [] {});
}

}  // namespace app
