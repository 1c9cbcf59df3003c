#pragma once

#include <cstdint>
#include <expected>
#include <span>

#include "images/image_error.hpp"
#include "images/rgba_image.hpp"

namespace dib {

// A bitmap held as DIB bytes, fitted into 128 × 128 when larger (menu tooltip).
std::expected<RgbaImage, ImageError> dib_thumbnail_rgba(std::span<const std::uint8_t> dib);

// A stored WebP fitted into largest_side × largest_side when larger. Files
// above 4194304 pixels are refused before decoding.
std::expected<RgbaImage, ImageError> webp_thumbnail_rgba(std::span<const std::uint8_t> webp, std::int32_t largest_side);

}  // namespace dib
