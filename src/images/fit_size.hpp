#pragma once

#include <cstdint>

namespace dib {

struct PictureSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// The one rounding rule of every scaled picture: side × factor rounded with
// halves away from zero, clamped to 0 … 4294967295, and at least 1. Menus,
// tooltips and the viewer compute sizes through it, so they agree with the
// pictures that the image functions hand them.
std::uint32_t scale_side(std::uint32_t side, double factor);

// Thumbnail size: a picture whose larger side L exceeds n is scaled by n / L,
// so its larger side becomes n; a smaller one keeps its size.
PictureSize thumbnail_size(PictureSize source, std::int64_t n);

// Box fitting: scaled by the smaller of the two box ratios, never enlarged,
// never below 1 × 1, never above the source.
PictureSize fit_to_box(PictureSize source, PictureSize box);

}  // namespace dib
