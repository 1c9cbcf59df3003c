#include "hotkey/foreground.hpp"

namespace hotkey {

std::optional<uint32_t> SystemForegroundLockTimeout::read() {
    DWORD ms = 0;
    if (!::SystemParametersInfoW(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &ms, 0)) return std::nullopt;
    return ms;
}

void SystemForegroundLockTimeout::write(uint32_t ms) {
    ::SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(ms)), 0);
}

bool force_foreground(HWND target, ForegroundLockTimeout& timeout) {
    const DWORD front_thread = ::GetWindowThreadProcessId(::GetForegroundWindow(), nullptr);
    const DWORD target_thread = ::GetWindowThreadProcessId(target, nullptr);
    const bool attached =
        front_thread != 0 && front_thread != target_thread && ::AttachThreadInput(target_thread, front_thread, TRUE);
    const auto take = [&] { return with_foreground_lock_off(timeout, [&] { return ::SetForegroundWindow(target) != 0; }); };
    bool ok = take();
    if (attached) {
        ::AttachThreadInput(target_thread, front_thread, FALSE);
        // Wine leaves the foreground with the input the two threads shared, so
        // the target's thread is no longer in front once they part: ask again,
        // which Windows, with the target already in front, takes as a no-op.
        if (ok && ::GetForegroundWindow() != target) ok = take();
    }
    return ok;
}

bool force_foreground(HWND target) {
    SystemForegroundLockTimeout timeout;
    return force_foreground(target, timeout);
}

HeldKeyboard::HeldKeyboard(HWND window, HWND front) : own_(::GetCurrentThreadId()) {
    theirs_ = front ? ::GetWindowThreadProcessId(front, nullptr) : 0;
    joined_ = theirs_ != 0 && theirs_ != own_ && ::AttachThreadInput(own_, theirs_, TRUE);
    if (!joined_) {
        force_foreground(window);
        return;
    }
    // Joined, the window takes the front within the one input; the join and
    // parting of force_foreground would part the inputs before the menu.
    SystemForegroundLockTimeout timeout;
    with_foreground_lock_off(timeout, [&] { return ::SetForegroundWindow(window) != 0; });
}

HeldKeyboard::~HeldKeyboard() { part(); }

void HeldKeyboard::part() {
    if (joined_) ::AttachThreadInput(own_, theirs_, FALSE);
    joined_ = false;
}

bool HeldKeyboard::give_back(HWND previous_window, HWND previous_focus) {
    part();
    return restore_focus(previous_window, previous_focus);
}

bool restore_focus(HWND previous_window, HWND previous_focus) {
    if (!previous_window) return false;
    const bool ok = force_foreground(previous_window);
    DWORD_PTR result = 0;
    // With a time-out: a hung window must not hold the hot-key thread.
    const bool answers =
        ::SendMessageTimeoutW(previous_window, WM_NCACTIVATE, TRUE, 0, SMTO_ABORTIFHUNG, 200, &result) != 0;
    const DWORD own = ::GetCurrentThreadId();
    const DWORD theirs = ::GetWindowThreadProcessId(previous_window, nullptr);
    // SetFocus across attached input waits for the window's thread without a
    // time-out; a window that did not answer above keeps the focus it has.
    if (answers && theirs != own && ::AttachThreadInput(own, theirs, TRUE)) {
        // The window may still count as focused while it has already let
        // its caret go (it lost the keyboard to the menu): a focus set to
        // the same window again would tell it nothing, and it would stay
        // without a caret for the next menu to open at.
        if (::GetFocus() == previous_focus) ::SetFocus(nullptr);
        ::SetFocus(previous_focus);
        ::AttachThreadInput(own, theirs, FALSE);
    }
    return ok;
}

}  // namespace hotkey
