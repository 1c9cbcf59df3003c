#include "app/background_threads.hpp"

namespace app {

void stop_tray_thread(TrayThreadHandle& handle) {
    handle.stop_thread();
    handle.icon_shown.reset();
}

void stop_hotkey_thread(HotkeyThreadHandle& handle) {
    handle.stop_thread();
    handle.failed_hotkeys.clear();
}

void drop_background_threads(BackgroundThreads& threads) {
    stop_clipboard_watcher(threads.watcher);
    if (threads.tray) stop_tray_thread(*threads.tray);
    if (threads.hotkey) stop_hotkey_thread(*threads.hotkey);
}

BackgroundThreads::~BackgroundThreads() { drop_background_threads(*this); }

}  // namespace app
