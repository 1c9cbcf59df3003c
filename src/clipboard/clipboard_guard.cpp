#include "clipboard/clipboard_guard.hpp"

#include "utf/stderr_line.hpp"
#include "win/system_error.hpp"

namespace clipboard {

namespace {
// Every opening of the clipboard in this process goes through this lock, so
// no two threads of ours ever race for it. An exception that unwinds through
// a guard releases the lock like any other exit.
std::timed_mutex& clipboard_lock() {
    static std::timed_mutex lock;
    return lock;
}

constexpr int open_attempts = 10;
constexpr DWORD retry_pause_ms = 10;
constexpr std::chrono::milliseconds wanted_poll{20};
}  // namespace

ClipboardGuard::~ClipboardGuard() {
    if (opened_) ::CloseClipboard();
}

std::expected<ClipboardGuard, ClipboardWriteError> open_clipboard(HWND owner) {
    return *open_clipboard_while(owner, [] { return true; });
}

std::optional<std::expected<ClipboardGuard, ClipboardWriteError>> open_clipboard_while(
    HWND owner, const std::function<bool()>& wanted) {
    std::unique_lock lock(clipboard_lock(), std::defer_lock);
    while (!lock.try_lock_for(wanted_poll))
        if (!wanted()) return std::nullopt;
    for (int attempt = 1;; ++attempt) {
        if (::OpenClipboard(owner)) return ClipboardGuard(std::move(lock));
        if (attempt == open_attempts) break;
        ::Sleep(retry_pause_ms);
    }
    return std::unexpected(ClipboardWriteError{ClipboardWriteError::Kind::CannotUse, win::SystemError::last()});
}

std::optional<uint32_t> close_clipboard(ClipboardGuard& guard) {
    guard.opened_ = false;
    if (!::CloseClipboard()) {
        utf::write_stderr_line(fmt::format("クリップボードを閉じられません: {}", win::SystemError::last().hresult_text()));
        return std::nullopt;
    }
    return ::GetClipboardSequenceNumber();
}

}  // namespace clipboard
