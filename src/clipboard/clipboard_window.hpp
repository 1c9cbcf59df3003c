#pragma once

#include <atomic>
#include <cstdint>

#include <windows.h>

namespace clipboard {

// Shared by every thread that uses the clipboard: the watcher window, owner
// of every opening, and the sequence number after the program's own last
// recorded write, which the capture skips.
struct ClipboardWindow {
    HWND window = nullptr;
    std::atomic<uint32_t> own_sequence{0};
};

}  // namespace clipboard
