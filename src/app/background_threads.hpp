#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>

#include "app/clipboard_watcher.hpp"
#include "runtime/thread.hpp"

namespace app {

// The tray's window thread as the user-interface thread holds it. Releasing
// it (or assigning over it) stops the thread it still holds; a moved-from
// handle holds none.
struct TrayThreadHandle {
    TrayThreadHandle() = default;
    TrayThreadHandle(std::shared_ptr<std::atomic<bool>> shown, HWND w, std::optional<Thread> t)
        : icon_shown(std::move(shown)), window(w), thread(std::move(t)) {}
    TrayThreadHandle(TrayThreadHandle&& o) noexcept;
    TrayThreadHandle& operator=(TrayThreadHandle&& o) noexcept;
    ~TrayThreadHandle();

    std::shared_ptr<std::atomic<bool>> icon_shown;  // set while the icon is in the notification area
    HWND window = nullptr;
    std::optional<Thread> thread;  // taken when stopped
};

// The hot-key window thread as the user-interface thread holds it; released
// like the tray's.
struct HotkeyThreadHandle {
    HotkeyThreadHandle() = default;
    HotkeyThreadHandle(std::vector<std::string> failed, HWND w, std::optional<Thread> t)
        : failed_hotkeys(std::move(failed)), window(w), thread(std::move(t)) {}
    HotkeyThreadHandle(HotkeyThreadHandle&& o) noexcept;
    HotkeyThreadHandle& operator=(HotkeyThreadHandle&& o) noexcept;
    ~HotkeyThreadHandle();

    std::vector<std::string> failed_hotkeys;  // texts of hot keys that did not register at start
    HWND window = nullptr;
    std::optional<Thread> thread;  // taken when stopped
};

// When the thread is still held: stopped with its close message. Then the
// icon-shown flag is let go.
void stop_tray_thread(TrayThreadHandle& handle);
void stop_hotkey_thread(HotkeyThreadHandle& handle);

// The three window threads of the App. Releasing it stops what is still
// running: watcher, tray, hot key, in that order.
struct BackgroundThreads {
    BackgroundThreads() = default;
    explicit BackgroundThreads(ClipboardWatcherHandle w) : watcher(std::move(w)) {}
    // Leaves the source empty, so its release stops nothing.
    BackgroundThreads(BackgroundThreads&& o) noexcept
        : watcher(std::move(o.watcher)),
          tray(std::exchange(o.tray, std::nullopt)),
          hotkey(std::exchange(o.hotkey, std::nullopt)) {}
    BackgroundThreads& operator=(BackgroundThreads&&) = delete;
    ~BackgroundThreads();

    ClipboardWatcherHandle watcher;
    std::optional<TrayThreadHandle> tray;
    std::optional<HotkeyThreadHandle> hotkey;
};

// The release of a record still present: the watcher, then the tray, then the
// hot key. A thread already taken is not stopped again.
void drop_background_threads(BackgroundThreads& threads);

}  // namespace app
