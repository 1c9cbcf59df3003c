/*
 * Fits a DIB or a stored WebP into a box for the viewer. Each path first judges the picture's size
 * against IMAGE_FILE_LIMIT. It then takes the fitted size from fit_to_box and decodes and
 * box-filters straight to that size as RGBA. finish premultiplies the result to BGRA and records
 * the fitted and source sizes. Header and decode failures become FitFailed.
 */
#include "images/box_image.hpp"

#include "images/box_filter.hpp"
#include "images/byte_order.hpp"
#include "images/dib_reader.hpp"
#include "images/fit_size.hpp"
#include "images/pixel_order.hpp"
#include "images/webp_codec.hpp"
#include "images/webp_file.hpp"

namespace dib {
namespace {

// The BITMAPINFOHEADER length, enough to read the width at offset 4 and the height at 8.
constexpr std::size_t kMinHeader = 40;

// Converts the buffer in place, so no second pixel buffer is made.
BoxImage finish(std::vector<std::uint8_t> rgba, PictureSize fitted, PictureSize source) {
    premultiply_to_bgra(rgba);
    return {std::move(rgba), fitted.width, fitted.height, source.width, source.height};
}

}  // namespace

BoxFit dib_to_box_rgba(std::span<const std::uint8_t> dib, std::uint32_t box_width, std::uint32_t box_height) {
    if (dib.size() < kMinHeader) return FitFailed{};
    const std::int32_t raw_width = read_i32_le(dib, 4);
    const std::int32_t raw_height = read_i32_le(dib, 8);
    if (raw_width <= 0 || raw_height == 0) return FitFailed{};
    const auto width = static_cast<std::uint32_t>(raw_width);
    const std::uint32_t height = detail::row_count(raw_height);
    // Below 2^31 × 2^31 × 4 = 2^64, so the product cannot overflow.
    if (static_cast<std::uint64_t>(width) * height * 4 > IMAGE_FILE_LIMIT) return TooLarge{width, height};
    // For example, 8192 × 8192 × 4 equals the limit and is still read, while 8193 × 8192 is
    // TooLarge.
    const PictureSize source{width, height};
    const PictureSize fitted = fit_to_box(source, {box_width, box_height});
    const auto info = parse_dib_header(dib);
    // Corrupt and unsupported headers alike collapse into FitFailed.
    if (!info) return FitFailed{};
    // A 32-bit DIB whose alpha bytes are all zero is read as opaque.
    const bool has_alpha = detail::dib_has_alpha(dib, *info);
    // Scaling while reading means no full-size copy of a large bitmap is made.
    return finish(detail::read_dib_scaled(dib, *info, has_alpha, 4, fitted.width, fitted.height), fitted, source);
}

BoxFit webp_to_box_rgba(WebpBlob blob, std::uint32_t box_width, std::uint32_t box_height) {
    // A blob the store already found too large passes through unread.
    if (const auto* too_large = std::get_if<TooLarge>(&blob)) return *too_large;
    const auto bytes = std::get<std::vector<std::uint8_t>>(std::move(blob));
    const auto header = check_webp_header(bytes, bytes.size());
    if (!header) return FitFailed{};
    // The same bound as for a DIB, counted in pixels rather than bytes.
    if (static_cast<std::uint64_t>(header->width) * header->height > IMAGE_FILE_LIMIT / 4) {
        return TooLarge{header->width, header->height};
    }
    const PictureSize fitted = fit_to_box(*header, {box_width, box_height});
    const auto decoded = decode_webp(bytes);
    if (!decoded) return FitFailed{};
    // The decoder gives packed RGB or RGBA; this widens either one to four channels, with alpha
    // 255 where none is stored.
    const detail::PixelMap widen = detail::packed_to_rgba(decoded->has_alpha);
    return finish(detail::scale_packed(decoded->pixels, decoded->width, decoded->height, widen, fitted.width,
                                       fitted.height),
                  fitted, *header);
}

}  // namespace dib
