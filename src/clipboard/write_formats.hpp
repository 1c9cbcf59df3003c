#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>

#include "clipboard/clipboard_guard.hpp"
#include "clipboard/clipboard_window.hpp"
#include "store/records.hpp"
#include "clipboard/write_error.hpp"
#include "runtime/work_ledger.hpp"
#include "win/unique.hpp"

namespace clipboard {

// A format number and a movable memory block with the format's bytes, owned
// until the clipboard accepts it.
struct ClipboardBlock {
    uint32_t format;
    win::UniqueGlobal block;
};

// The block of the next format from the front of `rest` that can be made
// one, advancing `rest` past it; formats without a number or memory are
// passed over. Nothing at the end of the list.
std::optional<ClipboardBlock> next_clipboard_handle(std::span<const store::StoredFormat>& rest);

// Puts the formats on the clipboard that the guard holds open: every block is
// made before the clipboard is emptied, so a list of which nothing can be
// written leaves the clipboard as it was. An empty list only empties it.
std::expected<void, ClipboardWriteError> put_formats(const ClipboardGuard& guard,
                                                     std::span<const store::StoredFormat> formats);

// Opens the clipboard with the watcher window, puts the formats and closes it.
// With `record_sequence` the write's sequence number becomes the own sequence,
// so the capture does not take the write as a new copy.
std::expected<void, ClipboardWriteError> write_formats(ClipboardWindow& window,
                                                       std::span<const store::StoredFormat> formats,
                                                       bool record_sequence);

// The same, as a piece of work in `ledger` (none: nothing kept): it gives up
// waiting for a clipboard that another thread of ours holds once the end has
// stopped the ledger, so that its thread can end, and commits once the
// clipboard is open, before anything on it changes. False when it gave up
// or the end said no (the clipboard is then left untouched).
std::expected<bool, ClipboardWriteError> write_formats_if(ClipboardWindow& window,
                                                          std::span<const store::StoredFormat> formats,
                                                          bool record_sequence, app::WorkLedger* ledger);

}  // namespace clipboard
