#pragma once

// Sizes are given at 96 DPI and turned into pixels for the DPI of a window,
// monitor or menu. Integer arithmetic, division truncating toward zero.

#include <algorithm>
#include <cstdint>

namespace ui {

// (n × dpi + 48) / 96: a size at 96 DPI in pixels.
constexpr std::int32_t scale(std::int32_t n, std::uint32_t dpi) {
    return static_cast<std::int32_t>((static_cast<std::int64_t>(n) * dpi + 48) / 96);
}

// (n × dpi + 32) / 96: the few sizes scaled with bias 32 (row icons,
// thumbnails of the pop-up menu, the tooltip's text width).
constexpr std::int32_t scale_bias32(std::int32_t n, std::uint32_t dpi) {
    return static_cast<std::int32_t>((static_cast<std::int64_t>(n) * dpi + 32) / 96);
}

// (n × 96 + d / 2) / d with d = max(dpi, 1): pixels back to a size at 96 DPI.
constexpr std::int32_t unscale(std::int32_t n, std::uint32_t dpi) {
    const std::int64_t d = std::max<std::uint32_t>(dpi, 1);
    return static_cast<std::int32_t>((static_cast<std::int64_t>(n) * 96 + d / 2) / d);
}

}  // namespace ui
