// Bitmaps from other programs: whatever the bytes, the readers stay inside
// them, and what they accept obeys the layout they report.
#include <cstdlib>

#include "images/box_image.hpp"
#include "images/dib_reader.hpp"
#include "images/fit_size.hpp"
#include "images/thumbnails.hpp"
#include "images/webp_codec.hpp"
#include "images/webp_file.hpp"
#include "images/webp_storage.hpp"
#include "sampling.hpp"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// Pictures also go through the WebP storage and must come back as they were.
constexpr std::uint64_t kRoundTripPixels = 65536;

// Encoding is slow under the sanitizer, so only pictures of at most 65,536 pixels, and one input
// in 32 by hash, reach the WebP checks.
void check_webp(std::span<const std::uint8_t> bytes, const dib::DibInfo& info, const dib::DibPixels& rows) {
    if (std::uint64_t{info.width} * info.height > kRoundTripPixels || !fuzz::sampled(bytes)) return;
    const auto file = dib::dib_to_webp(bytes);
    // The full WebP must exist exactly when both sides are within WEBP_MAX_SIDE, and it must
    // decode to the same pixel bytes and alpha as the DIB rows.
    check(file.has_value() == (info.width <= dib::WEBP_MAX_SIDE && info.height <= dib::WEBP_MAX_SIDE));
    if (file) {
        const auto decoded = dib::decode_webp(*file);
        check(decoded && decoded->has_alpha == rows.has_alpha && decoded->pixels == rows.bytes);
    }
    const auto thumb = dib::dib_to_thumb_webp(bytes);
    check(thumb.has_value());
    const dib::PictureSize size = dib::thumbnail_size({info.width, info.height}, dib::THUMB_MAX_SIDE);
    // The inner value holds a thumbnail only when thumbnail_size shrinks the picture; if the
    // picture already fits, there is none.
    check(thumb->has_value() == (size != dib::PictureSize{info.width, info.height}));
    if (*thumb) check(dib::check_webp_header(**thumb, (*thumb)->size()) == size);
}

void check_box(std::span<const std::uint8_t> bytes, bool parsed) {
    // The box side follows the input length, so the same bytes always meet the same box: 50 bytes
    // give 350 % 301 = 49 by 650 % 203 = 41, and sides run from 0 to 300 and 0 to 202.
    const dib::PictureSize box{static_cast<std::uint32_t>(bytes.size() * 7 % 301),
                               static_cast<std::uint32_t>(bytes.size() * 13 % 203)};
    const auto fit = dib::dib_to_box_rgba(bytes, box.width, box.height);
    if (const auto* image = std::get_if<dib::BoxImage>(&fit)) {
        check(parsed);
        check(image->pixels.size() == std::uint64_t{image->width} * image->height * 4);
        check(image->width <= image->source_width && image->height <= image->source_height);
        check(dib::fit_to_box({image->source_width, image->source_height}, box) ==
              dib::PictureSize{image->width, image->height});
    } else if (const auto* large = std::get_if<dib::TooLarge>(&fit)) {
        // A TooLarge answer must come from a picture whose RGBA would pass IMAGE_FILE_LIMIT.
        check(std::uint64_t{large->width} * large->height * 4 > dib::IMAGE_FILE_LIMIT);
    } else {
        // Any other outcome is allowed only when the header was rejected.
        check(!parsed);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const auto info = dib::parse_dib_header(bytes);
    check_box(bytes, info.has_value());
    const auto rgba = dib::dib_to_rgba(bytes);
    check(rgba.has_value() == info.has_value());
    if (!info) return 0;

    const dib::DibPixels rows = dib::dib_pixel_rows(bytes, *info);
    const unsigned channels = rows.has_alpha ? 4 : 3;
    check(rows.width == info->width && rows.height == info->height);
    check(rows.bytes.size() == std::uint64_t{rows.width} * rows.height * channels);
    check(rgba->pixels.size() == std::uint64_t{rows.width} * rows.height * 4);
    // i steps by the source's 3 or 4 channels and j by 4. Colour bytes must match, and alpha is
    // 255 when the source has none.
    for (std::size_t i = 0, j = 0; i < rows.bytes.size(); i += channels, j += 4) {
        check(std::equal(&rows.bytes[i], &rows.bytes[i] + 3, &rgba->pixels[j]));
        check(rgba->pixels[j + 3] == (rows.has_alpha ? rows.bytes[i + 3] : 255));
    }
    const auto thumb = dib::dib_thumbnail_rgba(bytes);
    // Every accepted picture yields a thumbnail, sized by thumbnail_size.
    check(thumb && dib::PictureSize{thumb->width, thumb->height} ==
                       dib::thumbnail_size({info->width, info->height}, dib::THUMB_MAX_SIDE));
    check_webp(bytes, *info, rows);
    return 0;
}
