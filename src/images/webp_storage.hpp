#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <vector>

#include "images/image_error.hpp"

namespace dib {

// A captured bitmap as the lossless WebP file kept in the blobs folder: RGBA
// when the bitmap uses its fourth bytes, else RGB. Sides above 16383 are
// refused, because such a file could not be read back.
std::expected<std::vector<std::uint8_t>, ImageError> dib_to_webp(std::span<const std::uint8_t> dib);

// The .thumb.webp of a captured bitmap: nothing when neither side exceeds 128,
// otherwise the bitmap shrunk to fit 128 × 128 and encoded like dib_to_webp.
// No side limit: whether such a thumbnail is kept is the caller's decision.
std::expected<std::optional<std::vector<std::uint8_t>>, ImageError> dib_to_thumb_webp(std::span<const std::uint8_t> dib);

}  // namespace dib
