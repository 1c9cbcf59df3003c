#pragma once

#include <atomic>
#include <expected>
#include <memory>
#include <mutex>

#include <windows.h>

#include "win/system_error.hpp"

namespace clipboard {

// Whether the watcher window is a clipboard-format listener, and the switch.
struct WatchControl {
    std::shared_ptr<std::atomic<bool>> watching;  // also read by the tray and the capture worker
    HWND window = nullptr;
    std::mutex mutex;  // serialises switching
};

// Registers or removes the listener when `on` differs from the flag and then
// stores the flag. Succeeds also when nothing had to change; on the system's
// error the flag keeps its value.
std::expected<void, win::SystemError> set_watching(WatchControl& control, bool on);

}  // namespace clipboard
