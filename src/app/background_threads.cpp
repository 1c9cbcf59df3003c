/*
 * Stops the App's window threads. A tray or hot-key handle stops its thread and then lets go of
 * what it kept beside it. Releasing the thread record stops the watcher, then the tray, then the
 * hot key.
 */
#include "app/background_threads.hpp"

#include "utf/stderr_line.hpp"

namespace app {

void say_thread_left_running() {
    utf::write_stderr_line("スレッドが待てる時間のうちに終わらないため、待たずに終了します");
}

void stop_tray_thread(TrayThreadHandle& handle, std::optional<std::chrono::steady_clock::time_point> deadline) {
    handle.stop_thread(deadline);
    handle.icon_shown.reset();
}

void stop_hotkey_thread(HotkeyThreadHandle& handle, std::optional<std::chrono::steady_clock::time_point> deadline) {
    handle.stop_thread(deadline);
    handle.failed_hotkeys.clear();
}

void drop_background_threads(BackgroundThreads& threads) {
    stop_clipboard_watcher(threads.watcher);
    // A handle whose thread was already taken skips its stop, so dropping twice only clears what
    // is left.
    if (threads.tray) stop_tray_thread(*threads.tray);
    if (threads.hotkey) stop_hotkey_thread(*threads.hotkey);
}

BackgroundThreads::~BackgroundThreads() { drop_background_threads(*this); }

}  // namespace app
