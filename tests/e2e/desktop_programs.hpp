#pragma once

// The other side of the desktop in end-to-end tests: Wine's own notepad as
// the program the user types into, and keys pressed on the X display as a
// person presses them (through xdotool, which reaches the Wine window that
// has the X focus and so fires registered hot keys).

#include <chrono>
#include <string>
#include <string_view>

#include <windows.h>

namespace e2e {

class Notepad {
public:
    Notepad();  // started, its window found and brought to the front
    ~Notepad();  // ended without asking to save
    Notepad(const Notepad&) = delete;
    Notepad& operator=(const Notepad&) = delete;

    HWND window() const { return window_; }
    HWND edit() const { return edit_; }
    std::wstring text() const;
    void clear();
    // Whether it is the foreground window, asking for it while it is not.
    bool bring_to_front() const;
    // Whether its text box shows its caret (it has the keyboard focus).
    bool has_caret() const;
    // In front with its caret, as a person waits for it before typing.
    bool ready_for_keys() const;
    // Moved and sized, so that two notepads lie side by side.
    void place(RECT where) const;

private:
    PROCESS_INFORMATION info_{};
    HWND window_ = nullptr;
    HWND edit_ = nullptr;
};

// Keys that xdotool is still sending; `wait` (or the end of the object)
// waits until it has ended. Whether they were all sent.
class KeysUnderway {
public:
    KeysUnderway(std::wstring done_file, std::wstring arguments);
    ~KeysUnderway();
    KeysUnderway(KeysUnderway&& other) noexcept;
    KeysUnderway& operator=(KeysUnderway&&) = delete;
    bool wait();

private:
    std::wstring done_file_;  // empty once waited for, or when xdotool never started
    std::wstring arguments_;
    bool ended_ = false;
};

// Each of these runs xdotool to its end before it returns, so that the keys of
// two calls never mix. `xdotool key` with the keys (as xdotool names them, "alt+c", "Return"),
// started as a Unix program; true when it could be started.
bool press_keys(std::string_view keys);

// A hot key as a person presses it: the modifiers ("alt", "super+shift")
// held, the key pressed and let go, the modifiers let go `hold` later (a
// quick hand lets go within a few tens of milliseconds).
bool press_hot_key(std::string_view modifiers, std::string_view key,
                   std::chrono::milliseconds hold = std::chrono::milliseconds(200));
// The hot key held down, its key too, for `hold` (the X server repeats the
// key meanwhile), then let go; returns at once, while the keys are held.
KeysUnderway hold_hot_key(std::string_view modifiers, std::string_view key, std::chrono::milliseconds hold);

// The keys pressed and held, or let go again (`xdotool keydown`, `keyup`).
bool hold_keys(std::string_view keys);
bool release_keys(std::string_view keys);

// The mouse pointer moved to the screen point, through xdotool as above.
bool move_mouse(POINT point);
// A click of the left button at the screen point.
bool click_at(POINT point);

// When TAVIN_E2E_SCREENSHOTS names a folder (a Unix path), the whole X
// display is saved there as `name`.png, for a person to look at what the user
// would have seen; without it nothing is done. Waits until the file is written.
void screenshot(std::string_view name);

}  // namespace e2e
