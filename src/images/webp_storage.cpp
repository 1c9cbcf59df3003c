/*
 * Converts a captured bitmap into lossless WebP bytes, at full size or shrunk to a thumbnail. Both
 * paths parse the header first and pass its error on, then choose three or four channels from the
 * bitmap's alpha use and hand the pixels to encode_webp_lossless.
 */
#include "images/webp_storage.hpp"

#include "images/dib_reader.hpp"
#include "images/fit_size.hpp"
#include "images/webp_codec.hpp"
#include "images/webp_file.hpp"

namespace dib {

std::expected<std::vector<std::uint8_t>, ImageError> dib_to_webp(std::span<const std::uint8_t> dib) {
    const auto info = parse_dib_header(dib);
    if (!info) return std::unexpected(info.error());
    // A bitmap wider or taller than 16383 fails here, before any pixel row is read.
    if (info->width > WEBP_MAX_SIDE || info->height > WEBP_MAX_SIDE) {
        return std::unexpected(ImageError::unsupported(detail::kSideLimitReason));
    }
    const DibPixels rows = dib_pixel_rows(dib, *info);
    return encode_webp_lossless(rows.bytes, rows.width, rows.height, rows.has_alpha ? 4 : 3);
}

std::expected<std::optional<std::vector<std::uint8_t>>, ImageError> dib_to_thumb_webp(std::span<const std::uint8_t> dib) {
    const auto info = parse_dib_header(dib);
    if (!info) return std::unexpected(info.error());
    const PictureSize thumb = thumbnail_size({info->width, info->height}, THUMB_MAX_SIDE);
    // Equal sizes mean the bitmap already fits 128 × 128, so no thumbnail is made.
    if (thumb == PictureSize{info->width, info->height}) return std::nullopt;
    const bool has_alpha = detail::dib_has_alpha(dib, *info);
    const unsigned channels = has_alpha ? 4 : 3;
    const auto pixels = detail::read_dib_scaled(dib, *info, has_alpha, channels, thumb.width, thumb.height);
    auto file = encode_webp_lossless(pixels, thumb.width, thumb.height, channels);
    if (!file) return std::unexpected(file.error());
    return std::move(*file);
}

}  // namespace dib
