/*
 * Creates message-only windows for tests. make_message_window registers a window class under the
 * given name and creates a window parented to HWND_MESSAGE, so it gets messages but is never
 * shown. The ping window counts each ping_message in one atomic counter shared by all threads:
 * pings reads it and reset_pings zeroes it.
 */
#include "ping_window.hpp"

#include <atomic>

namespace test {

namespace {
std::atomic<int> ping_count{0};

LRESULT CALLBACK ping_proc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
    if (message == ping_message) {
        ++ping_count;
        return 1;
    }
    return ::DefWindowProcW(window, message, wp, lp);
}
}  // namespace

HWND make_message_window(const wchar_t* class_name, WNDPROC proc) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = class_name;
    ::RegisterClassW(&wc);
    return ::CreateWindowExW(0, class_name, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
}

HWND make_ping_window() { return make_message_window(L"TAVIN_TestPing", ping_proc); }
int pings() { return ping_count; }
void reset_pings() { ping_count = 0; }

}  // namespace test
