/*
 * Builds the tray icon's NOTIFYICONDATAW record and wraps Shell_NotifyIconW as a NotifyShell. It
 * also registers the TaskbarCreated message once and keeps its id in a process-wide atomic that
 * the tray window reads.
 */
#include "tray/notify_icon.hpp"

#include <algorithm>
#include <atomic>
#include <iterator>

#include "runtime/messages.hpp"

namespace tray {

namespace {
// 0 means not yet registered, since a successful RegisterWindowMessageW returns a nonzero id.
std::atomic<UINT> taskbar_created{0};
}

NotifyShell system_notify_shell() {
    return [](DWORD command, const NOTIFYICONDATAW& data) {
        auto copy = data;  // the call takes a non-const record
        return ::Shell_NotifyIconW(command, &copy) != FALSE;
    };
}

NOTIFYICONDATAW notify_icon_data(HWND window, HICON icon, bool with_tip) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = 1;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = app::WM_TRAY_NOTIFY;
    data.hIcon = icon;
    constexpr wchar_t tip[] = L"TAVIN";
    // The tip, with its terminating 0, fits in szTip; without it, the zeroed record leaves the tip
    // empty.
    if (with_tip) std::copy(std::begin(tip), std::end(tip), data.szTip);
    return data;
}

UINT register_taskbar_created() {
    // Two first calls may both register, but the same name always yields the same id, so the
    // stored value agrees.
    if (const UINT known = taskbar_created.load()) return known;
    const UINT message = ::RegisterWindowMessageW(L"TaskbarCreated");
    taskbar_created.store(message);
    return message;
}

UINT taskbar_created_message() { return taskbar_created.load(); }

}  // namespace tray
