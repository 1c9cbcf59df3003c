#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include <windows.h>

namespace clipboard {

// Whether the watcher window is a clipboard-format listener, and the switch.
struct WatchControl {
    std::shared_ptr<std::atomic<bool>> watching;  // also read by the tray and the capture worker
    HWND window = nullptr;
    std::mutex mutex;  // serialises switching
};

// Registers or removes the listener when `on` differs from the flag and then
// stores the flag. 0 on success or when nothing had to change; otherwise the
// HRESULT of the system error, and the flag keeps its value.
int32_t set_watching(WatchControl& control, bool on);

}  // namespace clipboard
