#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>

#include "app/clipboard_watcher.hpp"
#include "runtime/messages.hpp"
#include "runtime/thread.hpp"
#include "runtime/window_thread.hpp"

namespace app {

// The standard-error line for a window thread that did not end in time.
void say_thread_left_running();

// A window thread as the user-interface thread holds it. Releasing it (or
// assigning over it) stops the thread it still holds with its close message;
// a moved-from one holds none.
template <uint32_t CloseMessage>
struct HeldWindowThread {
    HeldWindowThread() = default;
    HeldWindowThread(HWND w, std::optional<Thread> t) : window(w), thread(std::move(t)) {}
    HeldWindowThread(HeldWindowThread&& o) noexcept
        : window(std::exchange(o.window, nullptr)), thread(std::exchange(o.thread, std::nullopt)) {}
    HeldWindowThread& operator=(HeldWindowThread&& o) noexcept {
        if (this == &o) return *this;
        stop_thread();
        window = std::exchange(o.window, nullptr);
        thread = std::exchange(o.thread, std::nullopt);
        return *this;
    }
    ~HeldWindowThread() { stop_thread(); }

    // When the thread is still held: stopped with its close message. With a
    // deadline, a thread still running then is let run on (said on standard
    // error).
    void stop_thread(std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt) {
        if (!thread) return;
        Thread held = std::move(*thread);
        thread.reset();
        if (!deadline) {
            stop_window_thread(window, CloseMessage, held);
        } else if (!stop_window_thread(window, CloseMessage, held, *deadline)) {
            held.detach();
            say_thread_left_running();
        }
    }

    HWND window = nullptr;
    std::optional<Thread> thread;  // taken when stopped
};

// The tray's window thread.
struct TrayThreadHandle : HeldWindowThread<WM_TRAY_CLOSE> {
    TrayThreadHandle() = default;
    TrayThreadHandle(std::shared_ptr<std::atomic<bool>> shown, HWND w, std::optional<Thread> t)
        : HeldWindowThread(w, std::move(t)), icon_shown(std::move(shown)) {}

    std::shared_ptr<std::atomic<bool>> icon_shown;  // set while the icon is in the notification area
};

// The hot-key window thread.
struct HotkeyThreadHandle : HeldWindowThread<WM_HOTKEY_WND_CLOSE> {
    HotkeyThreadHandle() = default;
    HotkeyThreadHandle(std::vector<std::string> failed, HWND w, std::optional<Thread> t)
        : HeldWindowThread(w, std::move(t)), failed_hotkeys(std::move(failed)) {}

    std::vector<std::string> failed_hotkeys;  // texts of hot keys that did not register at start
};

// When the thread is still held: stopped with its close message (given up at
// the deadline, if any). Then the icon-shown flag (or the failed hot keys)
// is let go.
void stop_tray_thread(TrayThreadHandle& handle,
                      std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt);
void stop_hotkey_thread(HotkeyThreadHandle& handle,
                        std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt);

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
