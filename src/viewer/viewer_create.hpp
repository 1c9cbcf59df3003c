#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>

#include <windows.h>

#include "config/config.hpp"
#include "viewer/app_host.hpp"
#include "win/system_error.hpp"

namespace viewer {

// The settings the viewer is created from.
struct ViewerSettings {
    uint32_t viewer_width = 0;
    uint32_t viewer_height = 0;
    std::optional<config::ViewerPosition> viewer_position;
    bool always_on_top = false;
};
ViewerSettings viewer_settings(const config::Config& config);

// Creates the viewer, hidden, with its children, sized at its DPI, placed on
// a monitor and laid out. A failure of the window or a child is the system's
// error; nothing is left behind then.
std::expected<HWND, win::SystemError> create_viewer(std::shared_ptr<AppHost> host, const ViewerSettings& settings);

// Detaches and destroys the menu bar, then the window.
void destroy_viewer(HWND window);

}  // namespace viewer
