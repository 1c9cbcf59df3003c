/*
 * Writes stored formats to the clipboard in two stages. Each format is first turned into a movable
 * global memory block; only then is the clipboard emptied and the blocks handed over one by one.
 * write_formats_if wraps this: it waits to open the clipboard while the ledger still wants the
 * work, commits through the ledger, closes the clipboard and records the closing sequence number
 * as the window's own. write_formats is the same with no ledger.
 */
#include "clipboard/write_formats.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "clipboard/format_names.hpp"
#include "win/system_error.hpp"

namespace clipboard {

// `rest` is advanced before any check, so a passed-over format is never retried; callers loop
// until nothing comes back.
std::optional<ClipboardBlock> next_clipboard_handle(std::span<const store::StoredFormat>& rest) {
    while (!rest.empty()) {
        const auto& format = rest.front();
        rest = rest.subspan(1);

        const auto id = format_id(format.format_name);
        if (!id) continue;
        // An empty format still gets a one-byte block holding 0: a size of 0 bytes becomes 1.
        const size_t size = std::max<size_t>(format.data.size(), 1);
        win::UniqueGlobal block(::GlobalAlloc(GMEM_MOVEABLE, size));
        if (!block) continue;
        {
            win::GlobalLockGuard locked(block.get());
            if (!locked) continue;  // the block is freed on the way out
            if (format.data.empty()) {
                static_cast<uint8_t*>(locked.data())[0] = 0;
            } else {
                std::memcpy(locked.data(), format.data.data(), format.data.size());
            }
        }
        // Ownership of the block moves to the caller here.
        return ClipboardBlock{*id, std::move(block)};
    }
    return std::nullopt;
}

std::expected<void, ClipboardWriteError> put_formats(const ClipboardGuard&,
                                                     std::span<const store::StoredFormat> formats) {
    std::vector<ClipboardBlock> blocks;
    blocks.reserve(formats.size());
    auto rest = formats;
    while (auto block = next_clipboard_handle(rest)) blocks.push_back(std::move(*block));

    if (!formats.empty() && blocks.empty()) {
        return std::unexpected(ClipboardWriteError{ClipboardWriteError::Kind::NothingWritten});
    }
    if (!::EmptyClipboard()) {
        return std::unexpected(ClipboardWriteError{ClipboardWriteError::Kind::CannotUse, win::SystemError::last()});
    }
    bool any = false;
    for (auto& b : blocks) {
        // A block is released only when the clipboard accepts it; rejected blocks stay owned by
        // `blocks` and are freed with the vector.
        if (::SetClipboardData(b.format, b.block.get())) {
            b.block.release();  // the system owns it now
            any = true;
        }
    }
    // An empty list passes this check and the one above, so it only empties the clipboard and
    // succeeds.
    if (!formats.empty() && !any) {
        return std::unexpected(ClipboardWriteError{ClipboardWriteError::Kind::NothingWrittenEmptied});
    }
    return {};
}

std::expected<void, ClipboardWriteError> write_formats(ClipboardWindow& window,
                                                       std::span<const store::StoredFormat> formats,
                                                       bool record_sequence) {
    const auto written = write_formats_if(window, formats, record_sequence, nullptr);
    if (!written) return std::unexpected(written.error());
    return {};
}

std::expected<bool, ClipboardWriteError> write_formats_if(ClipboardWindow& window,
                                                          std::span<const store::StoredFormat> formats,
                                                          bool record_sequence, app::WorkLedger* ledger) {
    // An empty result means waiting was given up because the ledger no longer wants the work; that
    // is reported as false, not as an error.
    auto opened = open_clipboard_while(window.window, [ledger] { return app::still_wanted(ledger); });
    if (!opened) return false;
    auto& guard = *opened;
    if (!guard) return std::unexpected(guard.error());
    // The ledger commits only after the clipboard is open, so a refusal here leaves its contents
    // unchanged.
    if (!app::go_ahead(ledger)) return false;
    if (auto put = put_formats(*guard, formats); !put) return std::unexpected(put.error());
    const auto sequence = close_clipboard(*guard);
    // A zero sequence number is not recorded, even when recording was asked for.
    if (record_sequence && sequence && *sequence != 0) window.own_sequence.exchange(*sequence);
    return true;
}

}  // namespace clipboard
