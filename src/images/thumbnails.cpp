/*
 * Makes small RGBA copies of pictures for display. A clipboard bitmap is read straight into its
 * thumbnail size through the box-filtered DIB reader. A stored WebP is header-checked, bounded in
 * pixels, decoded in full and then scaled. Both target sizes come from thumbnail_size, so a
 * picture within the limit keeps its size.
 */
#include "images/thumbnails.hpp"

#include "images/box_filter.hpp"
#include "images/dib_reader.hpp"
#include "images/fit_size.hpp"
#include "images/webp_codec.hpp"
#include "images/webp_file.hpp"

namespace dib {

std::expected<RgbaImage, ImageError> dib_thumbnail_rgba(std::span<const std::uint8_t> dib) {
    const auto info = parse_dib_header(dib);
    if (!info) return std::unexpected(info.error());
    const PictureSize thumb = thumbnail_size({info->width, info->height}, THUMB_MAX_SIDE);
    // Asked once here, so read_dib_scaled fills a fourth channel with 255 for a bitmap whose
    // fourth bytes carry nothing.
    const bool has_alpha = detail::dib_has_alpha(dib, *info);
    return RgbaImage{thumb.width, thumb.height,
                     detail::read_dib_scaled(dib, *info, has_alpha, 4, thumb.width, thumb.height)};
}

std::expected<RgbaImage, ImageError> webp_thumbnail_rgba(std::span<const std::uint8_t> webp, std::int32_t largest_side) {
    const auto header = check_webp_header(webp, webp.size());
    if (!header) return std::unexpected(header.error());
    // Bounded from the header alone, in 64 bits, before decode_webp allocates the full buffer.
    if (static_cast<std::uint64_t>(header->width) * header->height > THUMB_WEBP_MAX_PIXELS) {
        return std::unexpected(ImageError::corrupt("縮小して使う WebP が大きすぎる"));
    }
    const auto decoded = decode_webp(webp);
    if (!decoded) return std::unexpected(decoded.error());
    const PictureSize thumb = thumbnail_size({decoded->width, decoded->height}, largest_side);
    // The decoded rows are RGB or RGBA by has_alpha, so the map that widens them into the RGBA
    // thumbnail is chosen to match.
    const detail::PixelMap widen = detail::packed_to_rgba(decoded->has_alpha);
    return RgbaImage{thumb.width, thumb.height,
                     detail::scale_packed(decoded->pixels, decoded->width, decoded->height, widen, thumb.width,
                                          thumb.height)};
}

}  // namespace dib
