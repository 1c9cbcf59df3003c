#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

#include <windows.h>

#include "clipboard/write_error.hpp"

namespace clipboard {

// Proof that this thread holds the process-wide clipboard lock and has the
// clipboard open. Releasing it closes the clipboard (unless close_clipboard
// did already) and then lets the lock go. It belongs to the thread that
// opened it: the clipboard can only be closed from there.
class ClipboardGuard {
public:
    ClipboardGuard(ClipboardGuard&& o) noexcept : lock_(std::move(o.lock_)), opened_(std::exchange(o.opened_, false)) {}
    ClipboardGuard& operator=(ClipboardGuard&&) = delete;
    ClipboardGuard(const ClipboardGuard&) = delete;
    ClipboardGuard& operator=(const ClipboardGuard&) = delete;
    ~ClipboardGuard();

    bool opened() const { return opened_; }

private:
    friend std::optional<uint32_t> close_clipboard(ClipboardGuard& guard);
    friend std::optional<std::expected<ClipboardGuard, ClipboardWriteError>> open_clipboard_while(
        HWND owner, const std::function<bool()>& wanted);
    explicit ClipboardGuard(std::unique_lock<std::timed_mutex> lock) : lock_(std::move(lock)), opened_(true) {}

    std::unique_lock<std::timed_mutex> lock_;
    bool opened_;
};

// Takes the clipboard lock (waiting for other threads of this process), then
// opens the clipboard for the owner window, trying ten times 10 ms apart
// against other processes. The error is CannotUse with the last system error.
std::expected<ClipboardGuard, ClipboardWriteError> open_clipboard(HWND owner);

// The same, but the wait for the lock ends as soon as `wanted` says no
// (asked every few milliseconds meanwhile): nothing is opened then. Another
// thread of ours may hold the lock for good (reading a copy whose owner
// never renders it), and the end of the program must not wait for a write
// it has stopped.
std::optional<std::expected<ClipboardGuard, ClipboardWriteError>> open_clipboard_while(
    HWND owner, const std::function<bool()>& wanted);

// Closes the clipboard now and returns the sequence number that follows,
// which identifies the caller's own write. A failed close is written to
// standard error and gives nothing. The guard keeps the lock until released.
std::optional<uint32_t> close_clipboard(ClipboardGuard& guard);

}  // namespace clipboard
