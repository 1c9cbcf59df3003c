#pragma once

#include <span>

#include <windows.h>

#include "config/config.hpp"

namespace clipboard {

// Whether copies made while this window was in front (or owned the
// clipboard) are ignored, by its title and class name; a null window
// matches nothing.
bool window_matches_filters(HWND window, std::span<const config::WindowFilter> filters);

}  // namespace clipboard
