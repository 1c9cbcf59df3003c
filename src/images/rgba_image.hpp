#pragma once

#include <cstdint>
#include <vector>

namespace dib {

// Straight-alpha pixels, 4 bytes a pixel (red, green, blue, alpha), rows
// top-down; pixels holds exactly width × height × 4 bytes.
struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;
};

}  // namespace dib
