#pragma once

#include <cstdint>
#include <optional>

#include <windows.h>

#include "hotkey/foreground_lock.hpp"

namespace hotkey {

// The foreground-lock time-out of SystemParametersInfoW, changed for this
// session only (not written to the user's profile).
class SystemForegroundLockTimeout : public ForegroundLockTimeout {
public:
    std::optional<uint32_t> read() override;
    void write(uint32_t ms) override;
};

// Brings `target` to the foreground, attached to the input of the thread in
// front and with the foreground lock off meanwhile; whether it worked.
bool force_foreground(HWND target, ForegroundLockTimeout& timeout);
bool force_foreground(HWND target);

// Gives the keyboard back to the window that had it before the menu: the
// window to the front, its frame drawn active, the focus to `previous_focus`.
// Whether the window came to the front; false without a window.
bool restore_focus(HWND previous_window, HWND previous_focus);

// The keyboard held by this thread's window while its menu runs, with this
// thread's input joined to that of the window in front before. Windows gives
// typed keys to the thread in front. Wine gives a key that comes from the X
// server to the thread of the X window it came to, the one with the X focus,
// which a window that is never shown cannot take (and a shown one takes only
// when its request is not older than the last focus change): the X focus stays
// with the window in front before. Joined, that thread's keys reach this
// thread's window all the same.
class HeldKeyboard {
public:
    // `window` to the front; `front` is the window in front before (none, or
    // one of this thread's own, joins nothing).
    HeldKeyboard(HWND window, HWND front);
    ~HeldKeyboard();  // parts the inputs, the keyboard left where it is
    HeldKeyboard(const HeldKeyboard&) = delete;
    HeldKeyboard& operator=(const HeldKeyboard&) = delete;

    // Parts the inputs, then restore_focus.
    bool give_back(HWND previous_window, HWND previous_focus);

private:
    void part();
    DWORD own_ = 0;
    DWORD theirs_ = 0;
    bool joined_ = false;
};

}  // namespace hotkey
