/*
 * Registers three marker format names once per process and checks them on the clipboard, which the
 * guard argument shows must already be open.
 */
#include "clipboard/secret_markers.hpp"

#include <cstdint>
#include <cstring>

#include "win/unique.hpp"

namespace clipboard {

bool holds_secret_marker(const ClipboardGuard&) {
    // The statics are set on the first call only; a registration that returns 0 makes that mark
    // count as absent.
    static const UINT exclude = ::RegisterClipboardFormatW(L"ExcludeClipboardContentFromMonitorProcessing");
    static const UINT viewer_ignore = ::RegisterClipboardFormatW(L"Clipboard Viewer Ignore");
    static const UINT history = ::RegisterClipboardFormatW(L"CanIncludeInClipboardHistory");

    // Mere presence counts, even with no data or data rendered on request.
    for (const UINT mark : {exclude, viewer_ignore}) {
        if (mark != 0 && ::IsClipboardFormatAvailable(mark)) return true;
    }

    if (history == 0 || !::IsClipboardFormatAvailable(history)) return false;
    HANDLE data = ::GetClipboardData(history);
    if (!data) return false;
    win::GlobalLockGuard locked(data);
    // A failed lock or fewer than four bytes counts as no mark; only the first four bytes are
    // compared, in the machine's byte order.
    if (!locked || locked.size() < sizeof(uint32_t)) return false;
    uint32_t value;
    std::memcpy(&value, locked.data(), sizeof value);
    return value == 0;
}

}  // namespace clipboard
