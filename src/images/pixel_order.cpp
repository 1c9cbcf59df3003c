/*
 * Rewrites straight RGBA buffers in place into the two BGRA forms; each loop steps over whole
 * 4-byte pixels, so trailing bytes short of a pixel are left as they are.
 */
#include "images/pixel_order.hpp"

#include <utility>

namespace dib {

void premultiply_to_bgra(std::span<std::uint8_t> pixels) {
    for (std::size_t i = 0; i + 4 <= pixels.size(); i += 4) {
        const unsigned r = pixels[i];
        const unsigned g = pixels[i + 1];
        const unsigned b = pixels[i + 2];
        const unsigned a = pixels[i + 3];
        // Rounds to nearest: a = 128 and b = 255 give (32640 + 127) / 255 = 128. Red is saved in r
        // before byte 0 is overwritten, and alpha stays in byte 3.
        pixels[i] = static_cast<std::uint8_t>((b * a + 127) / 255);
        pixels[i + 1] = static_cast<std::uint8_t>((g * a + 127) / 255);
        pixels[i + 2] = static_cast<std::uint8_t>((r * a + 127) / 255);
    }
}

void swap_to_bgra(std::span<std::uint8_t> pixels) {
    for (std::size_t i = 0; i + 4 <= pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);
}

}  // namespace dib
