/*
 * Test doubles for the tray thread. FakeNotificationArea answers notify-icon calls from shared,
 * mutex-guarded state and logs each one. TrayThread starts the real tray thread with fresh
 * channels and blocks until it reports its window, then lets tests read commands, stop the thread
 * and find its pop-up menu. post_key feeds keys to that menu's message loop.
 */
#include "tray_fixture.hpp"

#include <gtest/gtest.h>

#include "runtime/messages.hpp"
#include "runtime/window_thread.hpp"
#include "support/wait.hpp"
#include "tray/tray_thread.hpp"

namespace test {

tray::NotifyShell FakeNotificationArea::shell() {
    // The lambda copies the shared_ptr, so the state lives as long as the tray thread holds the
    // callback. The mutex serialises calls from that thread against reads from the test. NIM_ADD
    // succeeds only while accepting and with no icon held. NIM_MODIFY and NIM_DELETE need a held
    // icon, though NIM_DELETE clears it either way.
    return [state = state_](DWORD command, const NOTIFYICONDATAW& data) {
        std::lock_guard lock(state->mutex);
        bool ok = false;
        switch (command) {
        case NIM_ADD:
            ok = state->accepting && !state->held;
            if (ok) state->held = data.hIcon;
            break;
        case NIM_MODIFY:
            ok = state->held.has_value();
            if (ok) state->held = data.hIcon;
            break;
        case NIM_DELETE:
            ok = state->held.has_value();
            state->held.reset();
            break;
        default:
            break;
        }
        // The tip is recorded only for a successful add or modify that sets NIF_TIP. Every call,
        // failed or not, is logged with its outcome.
        if (ok && command != NIM_DELETE && (data.uFlags & NIF_TIP)) state->tip = data.szTip;
        state->calls.push_back({command, data.hIcon, ok});
        return ok;
    };
}

void FakeNotificationArea::set_accepting(bool accepting) {
    std::lock_guard lock(state_->mutex);
    state_->accepting = accepting;
}

void FakeNotificationArea::restart() {
    std::lock_guard lock(state_->mutex);
    // The held icon is dropped, so MODIFY fails until the tray thread adds the icon again. The
    // stored tip and the call log are kept.
    state_->held.reset();
}

std::vector<FakeNotificationArea::Call> FakeNotificationArea::calls() const {
    std::lock_guard lock(state_->mutex);
    return state_->calls;
}

size_t FakeNotificationArea::count(DWORD command) const {
    size_t n = 0;
    // Counts over the snapshot from calls(), so the lock is not held while counting.
    for (const auto& call : calls()) n += call.command == command;
    return n;
}

std::optional<HICON> FakeNotificationArea::held_icon() const {
    std::lock_guard lock(state_->mutex);
    return state_->held;
}

std::wstring FakeNotificationArea::held_tip() const {
    std::lock_guard lock(state_->mutex);
    return state_->tip;
}

TrayThread::TrayThread(FakeNotificationArea& area, bool watching_on)
    : watching(std::make_shared<std::atomic<bool>>(watching_on)) {
    auto [commands_tx, commands_rx] = app::make_channel<app::TrayCommand>();
    auto [reply_tx, reply_rx] = app::make_channel<tray::TrayStartReply>();
    commands_ = std::move(commands_rx);
    // The wake callback increments the shared counter, which wakes() reads back.
    tray::TrayStart start{std::move(commands_tx), [wakes = wakes_] { ++*wakes; }, watching, icon_shown, watching_on,
                          std::move(reply_tx), area.shell()};
    // The TrayStart is moved into the thread's callable. The fixture keeps only the command
    // receiver and the reply receiver, which is read just below.
    auto thread = app::start_thread("", [start = std::move(start)]() mutable { tray::run_tray_thread(std::move(start)); });
    if (!thread) {
        ADD_FAILURE() << "the tray thread did not start";
        return;
    }
    thread_ = std::move(*thread);
    // This blocks until the thread reports. The two checks reject a reply that never arrives and a
    // reply that carries no window. In either case the test is marked failed and window_ stays
    // null.
    auto reply = reply_rx.recv();
    if (!reply || !*reply) {
        ADD_FAILURE() << "the tray thread gave no window";
        return;
    }
    window_ = **reply;
}

TrayThread::~TrayThread() {
    // stop() runs only while the thread is joinable, so destruction never posts to a thread that
    // never started.
    if (thread_.joinable()) stop();
}

void TrayThread::stop() {
    if (thread_.joinable()) app::stop_window_thread(window_, app::WM_TRAY_CLOSE, thread_);
}

std::optional<app::TrayCommand> TrayThread::next_command(std::chrono::milliseconds deadline) {
    std::optional<app::TrayCommand> command;
    // The relative deadline becomes an absolute steady_clock time. On timeout, command stays
    // nullopt.
    commands_.recv_until(std::chrono::steady_clock::now() + deadline, command);
    return command;
}

std::vector<app::TrayCommand> TrayThread::sent_so_far() {
    std::vector<app::TrayCommand> sent;
    while (auto command = commands_.try_recv()) sent.push_back(*command);
    return sent;
}

namespace {
struct MenuSearch {
    DWORD thread;
    HWND found = nullptr;
};

// The EnumWindows callback receives the MenuSearch through lparam. Returning FALSE stops the
// enumeration at the first visible "#32768" window owned by the tray thread.
BOOL CALLBACK find_menu(HWND window, LPARAM lparam) {
    auto* search = reinterpret_cast<MenuSearch*>(lparam);
    wchar_t name[16] = {};
    ::GetClassNameW(window, name, 16);
    if (std::wstring_view(name) == L"#32768" && ::IsWindowVisible(window) &&
        ::GetWindowThreadProcessId(window, nullptr) == search->thread) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}
}  // namespace

bool TrayThread::menu_shows() const {
    // The tray thread's id is taken from its window, so menus of other threads are ignored.
    MenuSearch search{::GetWindowThreadProcessId(window_, nullptr)};
    ::EnumWindows(find_menu, reinterpret_cast<LPARAM>(&search));
    return search.found != nullptr;
}

HWND TrayThread::wait_for_menu() {
    MenuSearch search{::GetWindowThreadProcessId(window_, nullptr)};
    wait_until([&] {
        // found is cleared before each attempt, so only a menu visible on that attempt counts.
        search.found = nullptr;
        ::EnumWindows(find_menu, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
    });
    return search.found;
}

void post_key(HWND window, UINT virtual_key) {
    ::PostMessageW(window, WM_KEYDOWN, virtual_key, 1);
    ::PostMessageW(window, WM_KEYUP, virtual_key, (1u << 30) | (1u << 31) | 1);
}

}  // namespace test
