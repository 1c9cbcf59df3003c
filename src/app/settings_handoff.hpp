#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include <windows.h>

#include "app/app.hpp"
#include "win/system_error.hpp"

// The settings dialog as the App keeps it, and the small steps that make
// changed settings take effect while the program runs.
namespace app {

// Opens the modeless settings dialog over the viewer with a copy of the live
// settings, or brings the open one to the front. Nothing once shut-down has
// begun; a dialog that cannot be made is reported as a settings notice.
void open_settings(App& app, HWND viewer);

// The dialog's close: taken out of the App and destroyed.
void close_settings(App& app);

// The dialog follows the viewer: hidden with it, shown again with it (not
// once shut-down has marked it).
void hide_settings_with_viewer(App& app);
void show_settings_with_viewer(App& app);

// Shut-down's first half: the dialog ignores closes and OK from now on and
// hides; the second half destroys it.
void begin_settings_shutdown(App& app);
void destroy_settings(App& app);

// Writes the live settings to config.toml under the read lock; a failure
// goes to standard error only.
void save_config(App& app);

// Problems of switching settings while running, as one settings notice in
// the display queue (or, once closing, lines on standard error). An empty
// list does nothing. The caller wakes the viewer unless it is serving a wake.
void queue_settings_warnings(App& app, const std::vector<std::string>& texts);

// The same, then wakes the viewer to show the notice.
void report_settings_warnings(App& app, HWND viewer, const std::vector<std::string>& texts);

}  // namespace app
