/*
 * Holds the out-of-line entry points of the box filter for packed pixels. downscale_box checks the
 * channel count and maps each channel straight through. scale_packed checks the buffer length and
 * feeds box_filter rows found by a fixed stride.
 */
#include "images/box_filter.hpp"

#include <stdexcept>

namespace dib {

namespace detail {

std::vector<std::uint8_t> scale_packed(std::span<const std::uint8_t> pixels, std::uint32_t sw, std::uint32_t sh,
                                       const PixelMap& map, std::uint32_t tw, std::uint32_t th) {
    // The length must equal sw × sh × source_bytes exactly: 10 × 4 RGB needs 120 bytes, and any
    // other length throws.
    if (pixels.size() != buffer_size(sw, sh, map.source_bytes)) throw std::invalid_argument("box filter: source size");
    std::vector<std::uint8_t> out(buffer_size(tw, th, map.channels));
    const std::size_t stride = static_cast<std::size_t>(sw) * map.source_bytes;
    box_filter([&](std::uint32_t y) { return pixels.data() + y * stride; }, sw, sh, map, tw, th, out.data());
    return out;
}

}  // namespace detail

std::vector<std::uint8_t> downscale_box(std::span<const std::uint8_t> pixels, std::uint32_t sw, std::uint32_t sh,
                                        unsigned channels, std::uint32_t tw, std::uint32_t th) {
    if (channels != 3 && channels != 4) throw std::invalid_argument("downscale_box: 3 or 4 channels");
    // Source byte c goes to target channel c; with 3 channels the fourth entry is not read.
    return detail::scale_packed(pixels, sw, sh, {channels, channels, {0, 1, 2, 3}}, tw, th);
}

}  // namespace dib
