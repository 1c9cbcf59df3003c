#pragma once

#include <cstdint>

// Whether a WM_HOTKEY is a new press of the hot key, which opens a menu, or
// a repeat of one still held, which does nothing (Windows repeats a held hot
// key, and Wine even with MOD_NOREPEAT). The keyboard hook reports the hot
// key's key to the hot-key window before Windows posts the hot key it makes
// of it, so the window reads the reports in order with the hot keys. The
// hook may miss keys (removed by Windows, or a key let go on the secure
// desktop), so a report can only show a hot key to be a repeat; a hot key
// that no report announced is judged by Windows' key state, polled while
// the key is held.
namespace hotkey {

struct HotKeyHold {
    bool acted = false;  // a menu was opened for a press whose key is held still, as far as known
    // The hook reported the hot key's own press (its key with its modifiers
    // held), not yet let go, since the last hot key. The key typed alone or
    // under other modifiers announces no hot key: counted, it would hide
    // from the next hot key that the hook has gone since.
    bool press_reported = false;
    uint32_t last_time = 0;  // message time of the last hot key, new or repeated
};

// The hook saw the hot key's key let go, or pressed (`new_press` when not a
// repeat of a key held; `hot_key_press` when its modifiers were held).
void on_key_reported(HotKeyHold& hold, bool released, bool new_press, bool hot_key_press);

// Windows' key state, read while a press is held: whether the key is down.
void on_key_polled(HotKeyHold& hold, bool key_down);

struct HotKeyAnswer {
    bool open_menu = false;
    // No report announced it: the hook missed the press.
    bool unseen = false;
    // The window sends the mask, as the hook masks only the presses it saw.
    bool mask = false;
    friend bool operator==(const HotKeyAnswer&, const HotKeyAnswer&) = default;
};

// A WM_HOTKEY with its message time; `lone_modifier_left` when the hot key
// has Alt or Win and one of them is still held.
HotKeyAnswer answer_hot_key(HotKeyHold& hold, uint32_t time, bool lone_modifier_left);

// Whether a hook that has seen no key since `last_seen` (an event time) and
// that missed a hot key at `now` seems to be gone: a working hook sees the
// keys of a hot key just before Windows posts it.
bool hook_seems_gone(uint32_t last_seen, uint32_t now);

}  // namespace hotkey
