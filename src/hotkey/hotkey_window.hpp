#pragma once

#include <expected>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "hotkey/hotkey_state.hpp"
#include "hotkey/popup_menu.hpp"
#include "win/system_error.hpp"

// The hidden window "TAVIN_Hotkey" on a thread of its own: it gets the hot
// key, the keyboard hook's key events and the application's commands, and
// owns the pop-up menu while it is tracked.
namespace hotkey {

inline constexpr wchar_t hotkey_class_name[] = L"TAVIN_Hotkey";

struct HotkeyStarted {
    HWND window = nullptr;
    std::vector<std::string> failed_hotkeys;  // texts of what did not register; may be empty
};

// The one answer of the thread: its window, or the Windows error that kept
// the window from being made.
using HotkeyStartReply = std::expected<HotkeyStarted, win::SystemError>;

struct HotkeyStart {
    app::Sender<HotkeyThreadEvent> events;
    app::Sender<HotkeyStartReply> reply;
    std::shared_ptr<config::SharedConfig> config;
    std::shared_ptr<store::Store> store;
    std::shared_ptr<clipboard::ClipboardWindow> clipboard;
    app::WakeCallback wake;  // posts the wake message to the viewer
    MenuRunner run_menu = show_popup_menu;
    std::optional<app::NoticeSink> notices;  // where a failed choice is told to the user
    std::shared_ptr<app::WorkLedger> choices;  // the choices carried out, for the end of the program
};

// Body of the hot-key thread: makes the window, registers the hot key and
// starts the keyboard hook as the settings say, answers once on the reply
// channel, then runs its message loop until the window is destroyed by the
// close message. Stopping it stops and joins the keyboard-hook thread and
// the caret worker.
void run_hotkey_thread(HotkeyStart start);

}  // namespace hotkey
