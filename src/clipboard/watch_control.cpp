/*
 * Switches clipboard-format listening for the watcher window on and off, keeping the shared flag
 * in step with the system's state.
 */
#include "clipboard/watch_control.hpp"

#include "win/system_error.hpp"

namespace clipboard {

std::expected<void, win::SystemError> set_watching(WatchControl& control, bool on) {
    // The lock keeps the flag check and the system call together, so two callers cannot both
    // register the window.
    std::lock_guard lock(control.mutex);
    if (control.watching->load() == on) return {};
    const BOOL done =
        on ? ::AddClipboardFormatListener(control.window) : ::RemoveClipboardFormatListener(control.window);
    if (!done) return std::unexpected(win::SystemError::last());
    control.watching->exchange(on);
    return {};
}

}  // namespace clipboard
