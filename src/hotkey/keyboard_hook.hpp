#pragma once

#include <cstdint>
#include <expected>
#include <string>

#include <windows.h>

#include "hotkey/binding.hpp"
#include "runtime/thread.hpp"

// The low-level keyboard hook on its own thread "tavin-kbhook". It watches
// the hot key (its repeats, and the lone Alt or Win it leaves, which it masks
// in order with the keys) and, for double presses, reports every key event
// but the program's own keystrokes to the hot-key window.
namespace hotkey {

struct KeyHookThread {
    app::Thread thread;
    DWORD thread_id = 0;  // for its WM_QUIT
};

// Where the hook posts key events, read by the hook procedure: published
// before reports are wanted, cleared when they no longer are (and before the
// hook thread is stopped). While it is clear the hook posts nothing.
void publish_hook_target(HWND window, uint32_t generation);
void clear_hook_target();

// The registered hot key the hook watches; a virtual key of 0 for none.
void publish_watched_hot_key(const HotkeyBinding& hot_key);
// New presses of the watched hot key the hook has seen so far; a repeat of
// a held hot key does not count. The hook sees a key before Windows turns it
// into a hot key, so the count already holds the press a WM_HOTKEY is for.
uint32_t hot_key_presses();

// Posts WM_HOTKEY_WND_KEY_EVENT for every key event that is not an injected
// one carrying SYNTHETIC_INPUT_TAG. The one key it holds back is the release
// of Alt or Win after the hot key: it sends the mask and the release again
// after it, tagged, in its place.
LRESULT CALLBACK keyboard_hook_proc(int code, WPARAM wparam, LPARAM lparam);

// Starts the hook thread and waits until it has set its hook or failed. The
// failure's text is the one the settings apply reports.
std::expected<KeyHookThread, std::string> start_key_hook_thread();

// Ends the hook thread's message loop (it unhooks then) and joins it.
void stop_key_hook_thread(KeyHookThread& hook);

}  // namespace hotkey
