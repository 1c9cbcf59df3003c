#pragma once

#include <cstdint>
#include <expected>
#include <string>

#include <windows.h>

#include "hotkey/binding.hpp"
#include "hotkey/hot_key_watch.hpp"
#include "runtime/thread.hpp"

// The low-level keyboard hook on its own thread "tavin-kbhook". It watches
// the hot key (its repeats, and the lone Alt or Win it leaves, which it masks
// in order with the keys) and reports every key event but the program's own
// keystrokes to the hot-key window: the hot key's key, so that the window
// tells a repeat from a new press, and the others for double presses.
namespace hotkey {

struct KeyHookThread {
    app::Thread thread;
    DWORD thread_id = 0;  // for its WM_QUIT
};

// Where the hook posts key events, read by the hook procedure: published
// before the hook thread is started, cleared before it is stopped. While it
// is clear the hook posts nothing.
void publish_hook_target(HWND window, uint32_t generation);
void clear_hook_target();

// The registered hot key the hook watches; a virtual key of 0 for none.
void publish_watched_hot_key(const HotkeyBinding& hot_key);

// The event time of the last key the hook saw (not the program's own), or the
// time it was set when it has seen none: a hook that Windows removed sees
// nothing more.
uint32_t hook_last_seen();

// The modifier sides held now, and `key` (0 for none), as Windows has them.
KeysHeld keys_held_now(uint32_t key);

// Posts WM_HOTKEY_WND_KEY_EVENT for every key event that is not an injected
// one carrying SYNTHETIC_INPUT_TAG; a press of the hot key's key says whether
// it is new. The one key it holds back is the release
// of Alt or Win after the hot key: it sends the mask and the release again
// after it, tagged, in its place.
LRESULT CALLBACK keyboard_hook_proc(int code, WPARAM wparam, LPARAM lparam);

// Starts the hook thread and waits until it has set its hook or failed. The
// failure's text is the one the settings apply reports.
std::expected<KeyHookThread, std::string> start_key_hook_thread();

// Ends the hook thread's message loop (it unhooks then) and joins it.
void stop_key_hook_thread(KeyHookThread& hook);

// Whether the hook thread has ended on its own (its hook is gone with it).
bool key_hook_thread_ended(const KeyHookThread& hook);

}  // namespace hotkey
