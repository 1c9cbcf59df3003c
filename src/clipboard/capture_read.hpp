#pragma once

#include <variant>

#include "clipboard/capture_notices.hpp"
#include "clipboard/clipboard_window.hpp"
#include "config/config.hpp"
#include "store/records.hpp"

namespace clipboard {

// The clipboard gave nothing to keep, and nobody is told: it could not be
// opened, the contents are the program's own write or a copy marked as
// secret, or no format was admitted.
struct NothingTaken {};

// A copy read whole, with its new identity, or the reason it was refused.
using ClipboardRead = std::variant<NothingTaken, OverLimit, store::NewItem>;

// Reads every format that the format filters admit within their limits, in
// the clipboard's order: a first pass measures, and only when the whole copy
// fits capture_total_limit does a second pass copy the bytes. The clipboard
// is closed again before this returns.
ClipboardRead read_clipboard_copy(const config::Config& config, ClipboardWindow& window);

}  // namespace clipboard
