#pragma once

#include <windows.h>

#include "app/app.hpp"

namespace app {

// Writes the viewer's size and place to config.toml when they changed.
void save_viewer_placement(App& app, HWND viewer);

}  // namespace app
