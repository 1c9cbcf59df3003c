#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/app.hpp"

// The settings' live switches that belong to the hot-key and tray threads,
// called by the apply step at their places. Each half lives in a file of its
// own, so that the part that owns the thread replaces it whole.
namespace app {

// A new generation of hot-key settings handed to the hot-key thread, which
// reports its own problems later; the text of a switch that could not even
// be asked for.
std::optional<std::string> switch_hotkeys(App& app);

// show_trayicon while running: on starts a tray when there is none (a failure
// adds its warning), off stops the tray when there is one.
void switch_tray_on(App& app, bool show_trayicon, std::vector<std::string>& warnings);
void switch_tray_off(App& app, bool show_trayicon);

// Tells the tray, when there is one, the watching state as it now stands; a
// failed post is ignored.
void show_watching_in_tray(const App& app);

}  // namespace app
