#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <windows.h>

#include "clipboard/clipboard_window.hpp"
#include "config/shared_config.hpp"
#include "hotkey/binding.hpp"
#include "hotkey/caret_worker.hpp"
#include "hotkey/double_press.hpp"
#include "hotkey/hot_key_hold.hpp"
#include "hotkey/keyboard_hook.hpp"
#include "hotkey/keyboard_owner.hpp"
#include "hotkey/menu_content.hpp"
#include "hotkey/thread_events.hpp"
#include "runtime/channel.hpp"
#include "runtime/notice_queue.hpp"
#include "runtime/work_ledger.hpp"
#include "store/store.hpp"

namespace hotkey {

inline constexpr UINT_PTR TIMER_DOUBLE_PRESS = 1;
// Windows' key state read while the hot key's key is held after a menu
// opened for it (timer 2 is the menu tooltip's).
inline constexpr UINT_PTR TIMER_HOT_KEY_HELD = 3;

struct HotkeyState;

// Shows one pop-up menu and carries out the choice; returns when all is done.
using MenuRunner = std::function<void(HWND window, HotkeyState& state, bool from_key, MenuKind kind)>;

// What the hot-key window holds; touched by the hot-key thread alone.
struct HotkeyState {
    app::Sender<HotkeyThreadEvent> app_events;
    std::shared_ptr<config::SharedConfig> config;
    std::shared_ptr<store::Store> store;
    std::shared_ptr<clipboard::ClipboardWindow> clipboard;
    app::WakeCallback wake;
    std::optional<KeyHookThread> key_hook;  // while a hot key is watched or some double press has an action
    uint64_t pending_generation = 0;        // a settings apply that waits for the menu to close; 0 none
    CaretWorker caret_worker;
    uint32_t hook_generation = 0;  // key events of earlier reports are dropped
    bool reports_keys = false;     // the hook's key events count for double presses
    HotkeyBinding hot_key;         // the registered hot key; a virtual key of 0 for none
    HotKeyHold hot_key_hold;
    DoublePressState double_press;
    bool menu_showing = false;
    bool close_pending = false;  // a close request came while the menu showed
    bool reopen_pending = false;  // the hot key came while the menu showed: a new menu once it has closed
    std::optional<KeyboardOwner> next_owner;  // whose that new menu is: where the hot key was pressed
    KeyboardOwner menu_owner;                 // whose the menu showing is
    bool front_taken = false;                 // another window took the front from the menu
    MenuRunner run_menu;
    std::optional<app::NoticeSink> notices;
    std::shared_ptr<app::WorkLedger> choices;  // the choice carried out, as the end of the program sees it
};

// Sends an event to the application and wakes it; an application that has
// gone drops the event, and the wake is called all the same.
void tell_app(HotkeyState& state, HotkeyThreadEvent event);

}  // namespace hotkey
