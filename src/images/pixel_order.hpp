#pragma once

#include <cstdint>
#include <span>

namespace dib {

// Straight RGBA to premultiplied BGRA in place, colours as (c × a + 127) / 255:
// the form that alpha-blended 32-bit DIB sections take.
void premultiply_to_bgra(std::span<std::uint8_t> pixels);

// Straight RGBA to straight BGRA in place (red and blue swapped, alpha kept):
// the form of a 32-bit icon's colour bitmap.
void swap_to_bgra(std::span<std::uint8_t> pixels);

}  // namespace dib
