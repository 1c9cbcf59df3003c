#pragma once

#include "clipboard/clipboard_guard.hpp"

namespace clipboard {

// Whether the open clipboard carries a mark, set by password managers and
// similar programs, that clipboard monitors must not record the copy:
// the format "ExcludeClipboardContentFromMonitorProcessing" or "Clipboard
// Viewer Ignore" in any form, or "CanIncludeInClipboardHistory" holding the
// 32-bit value 0.
bool holds_secret_marker(const ClipboardGuard& guard);

}  // namespace clipboard
