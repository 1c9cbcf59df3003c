/*
 * Runs a foreground switch with the foreground-lock time-out at 0, then puts back the value read
 * before.
 */
#include "hotkey/foreground_lock.hpp"

namespace hotkey {

bool with_foreground_lock_off(ForegroundLockTimeout& timeout, const std::function<bool()>& take_foreground) {
    const auto old = timeout.read();
    if (old) timeout.write(0);
    const bool ok = take_foreground();
    if (old) timeout.write(*old);
    return ok;
}

}  // namespace hotkey
