#pragma once

#include <expected>
#include <string>
#include <vector>

#include <windows.h>

#include "app/app.hpp"
#include "app/tray_restart.hpp"

// The tray thread as the App starts it (at start-up, and again when the
// setting is turned on while running), what the App tells it, and what the
// App does with its commands.
namespace app {

// The tray command channel: its receiving end goes to the App, the sending
// end back to start-up, which keeps it until the end.
Sender<TrayCommand> open_tray_channel(App& app);

// Start-up's tray, once App::background holds the clipboard watcher: keeps
// `restart` for a later start, then, when show_trayicon is on, starts the
// tray thread and waits for its window. A tray that could not be made is
// shown in the error box and the program goes on without it; a thread the
// system refuses to start is a fault.
void start_tray_at_startup(App& app, const TrayRestart& restart);

// A new tray thread while running, with the icon showing the current
// watching state; the caller keeps the handle in App::background. The error
// is the text that the settings warning shows.
std::expected<TrayThreadHandle, std::string> start_tray_thread(App& app);

// The settings' live switch of show_trayicon, in two halves that the apply
// step calls at their places: on starts a tray when there is none (a failure
// adds its warning), off stops the tray when there is one.
void switch_tray_on(App& app, bool show_trayicon, std::vector<std::string>& warnings);
void switch_tray_off(App& app, bool show_trayicon);

// Tells the tray, when there is one, the watcher's watching state as it now
// stands; a failed post is ignored.
void show_watching_in_tray(const App& app);

// Takes every waiting tray command and acts on it in order; from the first
// that ends the program (or once it is ending) the rest are skipped.
void handle_tray_commands(App& app, HWND viewer);

}  // namespace app
