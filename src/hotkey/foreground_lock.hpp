#pragma once

#include <cstdint>
#include <functional>
#include <optional>

// Windows lets a program take the foreground only after the user has left
// the foreground alone for the foreground-lock time-out; the menu and the
// paste need the foreground at once, so the time-out is set to 0 around the
// switch and put back afterwards.
namespace hotkey {

// The system-wide setting.
class ForegroundLockTimeout {
public:
    virtual ~ForegroundLockTimeout() = default;
    virtual std::optional<uint32_t> read() = 0;
    virtual void write(uint32_t ms) = 0;
};

// Runs `take_foreground` with the time-out at 0. The setting is changed only
// when its value could be read, so that it is put back as it was and never
// left at 0 (no lock) for the rest of the session.
bool with_foreground_lock_off(ForegroundLockTimeout& timeout, const std::function<bool()>& take_foreground);

}  // namespace hotkey
