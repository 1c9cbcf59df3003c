#pragma once

#include <memory>

#include "clipboard/clipboard_window.hpp"
#include "store/store.hpp"

namespace clipboard {

// Body of the start-up restore thread: puts the newest history entry back on
// the clipboard when the clipboard is still empty, and records the write as
// the program's own so that it is not captured again. Failures go to
// standard error only; a closing store ends it silently. True when an entry
// was put on the clipboard.
bool restore_at_startup(const std::shared_ptr<store::Store>& store, ClipboardWindow& window);

}  // namespace clipboard
