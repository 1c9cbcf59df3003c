/*
 * Starts the real hot-key thread over a store in a temporary directory and, unless the setup asks
 * for the real menu, puts run_menu in place of the pop-up menu. The constructor waits for the
 * start reply, and window(), post and stop rely on that reply. The test thread and the hot-key
 * thread share calls_ under mutex_, plus the atomic flags open_, release_, saw_close_pending_ and
 * hook_thread_. The destructor releases any menu still open before it stops or joins the thread.
 */
#include "hotkey/hotkey_thread_fixture.hpp"

#include "runtime/messages.hpp"
#include "runtime/window_thread.hpp"
#include "support/wait.hpp"

namespace test {

using namespace std::chrono_literals;

HotkeyThread::HotkeyThread(HotkeyThreadSetup setup) : config_(config::make_shared_config(std::move(setup.settings))) {
    auto [events, events_receiver] = app::make_channel<hotkey::HotkeyThreadEvent>();
    auto [reply, replies] = app::make_channel<hotkey::HotkeyStartReply>();
    events_ = std::move(events_receiver);
    auto clipboard = std::make_shared<clipboard::ClipboardWindow>();
    clipboard->window = setup.clipboard_owner;
    hotkey::HotkeyStart start{
        std::move(events),
        std::move(reply),
        config_,
        std::make_shared<store::Store>(dir_.path(), config_, std::move(setup.history), std::move(setup.pinned), false),
        std::move(clipboard),
        [wakes = wakes_] { ++*wakes; }};
    if (!setup.real_menu) {
        start.run_menu = [this](HWND w, hotkey::HotkeyState& s, bool from_key, hotkey::MenuKind kind) {
            run_menu(w, s, from_key, kind);
        };
    }
    // The lambda captures only this shared pointer, and the run moves the start out of it once.
    auto shared_start = std::make_shared<hotkey::HotkeyStart>(std::move(start));
    auto thread = app::start_thread("", [shared_start] { hotkey::run_hotkey_thread(std::move(*shared_start)); });
    EXPECT_TRUE(thread);
    thread_ = std::move(*thread);
    // Blocks until the thread sends its start reply; window() reads the window out of that reply.
    started_ = replies.recv();
    EXPECT_TRUE(started_ && *started_);
}

HotkeyThread::~HotkeyThread() {
    // A menu the test never closed then leaves its loop on its next pass.
    release_ = true;
    // Without a window there is nothing to post the close to, so the thread is only joined.
    if (!stopped() && window()) stop();
    else thread_.join();
}

void HotkeyThread::post(UINT message, WPARAM wparam, LPARAM lparam) {
    EXPECT_TRUE(::PostMessageW(window(), message, wparam, lparam));
}

std::optional<hotkey::HotkeyThreadEvent> HotkeyThread::next_event(std::chrono::milliseconds deadline) {
    std::optional<hotkey::HotkeyThreadEvent> event;
    // If the deadline passes first, event stays empty.
    events_.recv_until(std::chrono::steady_clock::now() + deadline, event);
    return event;
}

std::vector<MenuCall> HotkeyThread::wait_for_menus(size_t count, std::chrono::milliseconds deadline) {
    // The wait's result is not checked: the calls recorded so far are returned even when there are
    // fewer than count, so tests compare the size.
    wait_until(
        [&] {
            std::lock_guard lock(mutex_);
            return calls_.size() >= count;
        },
        deadline);
    std::lock_guard lock(mutex_);
    return calls_;
}

void HotkeyThread::stop() { app::stop_window_thread(window(), app::WM_HOTKEY_WND_CLOSE, thread_); }

void HotkeyThread::run_menu(HWND, hotkey::HotkeyState& state, bool from_key, hotkey::MenuKind kind) {
    // Records 0 when no keyboard hook is running.
    hook_thread_ = state.key_hook ? state.key_hook->thread_id : 0;
    {
        std::lock_guard lock(mutex_);
        calls_.push_back({from_key, kind});
    }
    // Reset for each menu, so a close_menu from an earlier menu does not end this one at once.
    release_ = false;
    open_ = true;
    // Between passes the loop sleeps at most 5 ms, or less if input arrives.
    for (;;) {
        // Whatever the test posted before it let the menu go is still served
        // inside the menu.
        const bool released = release_;
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
        // EndMenu, as a close or the hot key calls it, ends the real menu.
        if (released || state.close_pending || state.reopen_pending) break;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    // Read after the loop, so saw_close_pending() reports whether a close ended this menu.
    saw_close_pending_ = state.close_pending;
    open_ = false;
}

}  // namespace test
