#include "app/background_threads.hpp"

#include "runtime/messages.hpp"
#include "runtime/window_thread.hpp"

namespace app {

namespace {

void stop_held(HWND window, uint32_t close_message, std::optional<Thread>& slot) {
    if (!slot) return;
    Thread thread = std::move(*slot);
    slot.reset();
    stop_window_thread(window, close_message, thread);
}

}  // namespace

void stop_tray_thread(TrayThreadHandle& handle) {
    stop_held(handle.window, WM_TRAY_CLOSE, handle.thread);
    handle.icon_shown.reset();
}

void stop_hotkey_thread(HotkeyThreadHandle& handle) {
    stop_held(handle.window, WM_HOTKEY_WND_CLOSE, handle.thread);
    handle.failed_hotkeys.clear();
}

TrayThreadHandle::TrayThreadHandle(TrayThreadHandle&& o) noexcept
    : icon_shown(std::move(o.icon_shown)),
      window(std::exchange(o.window, nullptr)),
      thread(std::exchange(o.thread, std::nullopt)) {}

TrayThreadHandle& TrayThreadHandle::operator=(TrayThreadHandle&& o) noexcept {
    if (this == &o) return *this;
    stop_tray_thread(*this);
    icon_shown = std::move(o.icon_shown);
    window = std::exchange(o.window, nullptr);
    thread = std::exchange(o.thread, std::nullopt);
    return *this;
}

TrayThreadHandle::~TrayThreadHandle() { stop_tray_thread(*this); }

HotkeyThreadHandle::HotkeyThreadHandle(HotkeyThreadHandle&& o) noexcept
    : failed_hotkeys(std::move(o.failed_hotkeys)),
      window(std::exchange(o.window, nullptr)),
      thread(std::exchange(o.thread, std::nullopt)) {}

HotkeyThreadHandle& HotkeyThreadHandle::operator=(HotkeyThreadHandle&& o) noexcept {
    if (this == &o) return *this;
    stop_hotkey_thread(*this);
    failed_hotkeys = std::move(o.failed_hotkeys);
    window = std::exchange(o.window, nullptr);
    thread = std::exchange(o.thread, std::nullopt);
    return *this;
}

HotkeyThreadHandle::~HotkeyThreadHandle() { stop_hotkey_thread(*this); }

void drop_background_threads(BackgroundThreads& threads) {
    stop_clipboard_watcher(threads.watcher);
    if (threads.tray) stop_tray_thread(*threads.tray);
    if (threads.hotkey) stop_hotkey_thread(*threads.hotkey);
}

BackgroundThreads::~BackgroundThreads() { drop_background_threads(*this); }

}  // namespace app
