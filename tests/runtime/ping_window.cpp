/*
 * Provides a message-only window of the calling thread that counts ping messages in a global
 * counter, used to show that a waiting thread still serves messages sent to its windows.
 */
#include "runtime/ping_window.hpp"

#include <atomic>

#include "runtime/window_class.hpp"

namespace test {

namespace {
std::atomic<int> ping_count{0};

struct PingWindow {
    struct Args {};
    static constexpr const wchar_t* class_name = L"TAVIN_TestPing";

    PingWindow(HWND, Args) {}

    // Answers a ping with 1 and leaves every other message to the default procedure.
    LRESULT on_message(HWND window, UINT message, WPARAM wp, LPARAM lp) {
        if (message == ping_message) {
            ++ping_count;
            return 1;
        }
        return ::DefWindowProcW(window, message, wp, lp);
    }
};
}  // namespace

// A message-only window has no screen presence, and a failed creation gives a null handle.
HWND make_ping_window() { return app::create_window<PingWindow>({.parent = HWND_MESSAGE}, {}).value_or(nullptr); }
int pings() { return ping_count; }
void reset_pings() { ping_count = 0; }

}  // namespace test
