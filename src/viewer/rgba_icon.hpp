#pragma once

#include <cstdint>
#include <span>

#include <windows.h>

#include "win/unique.hpp"

namespace viewer {

// An icon from straight RGBA pixels (row by row from the top); empty when the
// system refuses it.
win::UniqueIcon icon_from_rgba(std::span<const uint8_t> rgba, uint32_t width, uint32_t height);

}  // namespace viewer
