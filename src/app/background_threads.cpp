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

void drop_background_threads(BackgroundThreads& threads) {
    stop_clipboard_watcher(threads.watcher);
    if (threads.tray) stop_tray_thread(*threads.tray);
    if (threads.hotkey) stop_hotkey_thread(*threads.hotkey);
}

BackgroundThreads::~BackgroundThreads() { drop_background_threads(*this); }

}  // namespace app
