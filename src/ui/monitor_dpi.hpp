#pragma once

#include <cstdint>

#include <windows.h>

namespace ui {

// The effective DPI of the monitor nearest to a point in screen coordinates,
// for a menu or window about to open there; 96 when the system gives none.
std::uint32_t dpi_at_point(POINT point);

}  // namespace ui
