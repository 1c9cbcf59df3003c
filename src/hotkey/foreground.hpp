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

}  // namespace hotkey
