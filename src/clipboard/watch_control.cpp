#include "clipboard/watch_control.hpp"

#include "win/error_text.hpp"

namespace clipboard {

int32_t set_watching(WatchControl& control, bool on) {
    std::lock_guard lock(control.mutex);
    if (control.watching->load() == on) return 0;
    const BOOL done =
        on ? ::AddClipboardFormatListener(control.window) : ::RemoveClipboardFormatListener(control.window);
    if (!done) return win::hresult_from_win32(::GetLastError());
    control.watching->exchange(on);
    return 0;
}

}  // namespace clipboard
