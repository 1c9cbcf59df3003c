#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>

#include <windows.h>

#include "app/background_threads.hpp"
#include "clipboard/clipboard_window.hpp"
#include "win/system_error.hpp"

// The hot-key window thread as the application starts, commands and hears it.
namespace app {

class App;

// Starts the hot-key thread and waits for its answer. When its window cannot
// be made, the error box says so at once and the program goes on without hot
// keys (nothing). The thread's events reach App::hotkey_events.
std::optional<HotkeyThreadHandle> start_hotkey_thread(App& app,
                                                      std::shared_ptr<clipboard::ClipboardWindow> clipboard,
                                                      HWND viewer);

// The box text for the hot keys that did not register at start; nothing when
// all did.
std::optional<std::string> failed_hotkeys_text(const HotkeyThreadHandle& handle);

// Start-up's last thread: the hot-key thread kept in App::background (which
// the clipboard threads made), then the box of hot keys that did not register.
void start_hotkeys_at_startup(App& app, HWND viewer);

// Tells the hot-key window to read its settings again, for the generation.
std::expected<void, win::SystemError> post_hotkey_apply(HWND hotkey_window, uint64_t generation);

// The settings' live switch of the hot keys, called by the apply step at its
// place: a new generation handed to the hot-key thread, which reports its
// own problems later; the text of a switch that could not even be asked for.
std::optional<std::string> switch_hotkeys(App& app);

// Everything the hot-key thread has sent since the last wake, in order: a
// double press that asks for the viewer, the problems of the current
// generation's apply, and a hot key lost after a paste.
void take_hotkey_events(App& app, HWND viewer);

}  // namespace app
