#pragma once

#include <cstdint>
#include <expected>
#include <string>

#include <windows.h>

#include "runtime/thread.hpp"

// The low-level keyboard hook on its own thread "tavin-kbhook", which reports
// every key event but the program's own keystrokes to the hot-key window.
namespace hotkey {

struct KeyHookThread {
    app::Thread thread;
    DWORD thread_id = 0;  // for its WM_QUIT
};

// Where the hook posts, read by the hook procedure: published before a hook
// thread starts, cleared before it is stopped.
void publish_hook_target(HWND window, uint32_t generation);
void clear_hook_target();

// Posts WM_HOTKEY_WND_KEY_EVENT for every key event that is not an injected
// one carrying SYNTHETIC_INPUT_TAG; never swallows a key.
LRESULT CALLBACK keyboard_hook_proc(int code, WPARAM wparam, LPARAM lparam);

// Starts the hook thread and waits until it has set its hook or failed. The
// failure's text is the one the settings apply reports.
std::expected<KeyHookThread, std::string> start_key_hook_thread();

// Ends the hook thread's message loop (it unhooks then) and joins it.
void stop_key_hook_thread(KeyHookThread& hook);

}  // namespace hotkey
