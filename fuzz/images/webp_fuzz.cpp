// Stored WebP files as the viewer and the menus read them back: whatever the
// bytes, the header check, the decoder, the thumbnail and the box fitting
// stay inside them and agree with each other about what they accept.
#include <algorithm>
#include <cstdlib>
#include <variant>

#include "images/box_image.hpp"
#include "images/fit_size.hpp"
#include "images/thumbnails.hpp"
#include "images/webp_codec.hpp"
#include "images/webp_file.hpp"
#include "sampling.hpp"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

bool same(const std::expected<dib::PictureSize, dib::ImageError>& a,
          const std::expected<dib::PictureSize, dib::ImageError>& b) {
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

// The decoder's output buffer is sized by the header alone, before the data
// is looked at: a few bytes claiming a large picture cost its size in fresh
// memory (tens of milliseconds under the address sanitizer). Larger pictures
// are only checked for the refusals that come before any decoding.
constexpr std::uint64_t kDecodePixels = 65536;

// Premultiplied BGRA: no colour above its alpha; opaque pictures stay opaque.
void check_box(const dib::BoxImage& image, bool opaque) {
    check(image.pixels.size() == std::uint64_t{image.width} * image.height * 4);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        const std::uint8_t alpha = image.pixels[i + 3];
        check(image.pixels[i] <= alpha && image.pixels[i + 1] <= alpha && image.pixels[i + 2] <= alpha);
        check(!opaque || alpha == 255);
    }
}

void check_thumbnail(const dib::RgbaImage& thumb, const dib::DecodedWebp& decoded, dib::PictureSize expected) {
    check(dib::PictureSize{thumb.width, thumb.height} == expected);
    check(thumb.pixels.size() == std::uint64_t{thumb.width} * thumb.height * 4);
    if (expected != dib::PictureSize{decoded.width, decoded.height}) return;
    // Not shrunk: the decoded pixels themselves, widened to RGBA.
    const unsigned channels = decoded.has_alpha ? 4 : 3;
    for (std::size_t i = 0, j = 0; i < decoded.pixels.size(); i += channels, j += 4) {
        check(std::equal(&decoded.pixels[i], &decoded.pixels[i] + 3, &thumb.pixels[j]));
        check(thumb.pixels[j + 3] == (decoded.has_alpha ? decoded.pixels[i + 3] : 255));
    }
}

// What the decoder gives back, written again and read again, is the same.
void check_round_trip(const dib::DecodedWebp& decoded) {
    const auto file = dib::encode_webp_lossless(decoded.pixels, decoded.width, decoded.height,
                                                decoded.has_alpha ? 4 : 3);
    check(file.has_value());
    check(same(dib::check_webp_header(*file, file->size()), dib::PictureSize{decoded.width, decoded.height}));
    const auto again = dib::decode_webp(*file);
    check(again && again->has_alpha == decoded.has_alpha && again->pixels == decoded.pixels);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const auto header = dib::check_webp_header(bytes, size);
    // The first bytes decide alone; fewer are always refused.
    if (size >= dib::WEBP_HEADER_LEN) check(same(dib::check_webp_header(bytes.first(dib::WEBP_HEADER_LEN), size), header));
    check(!dib::check_webp_header(bytes.first(std::min(size, dib::WEBP_HEADER_LEN - 1)), size));

    const std::uint32_t side = 1 + static_cast<std::uint32_t>(size % 160);
    const dib::PictureSize box{static_cast<std::uint32_t>(size * 7 % 301), static_cast<std::uint32_t>(size * 13 % 203)};
    if (!header) {
        check(!dib::decode_webp(bytes));
        check(!dib::webp_thumbnail_rgba(bytes, static_cast<std::int32_t>(side)));
        check(std::holds_alternative<dib::FitFailed>(
            dib::webp_to_box_rgba(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), box.width, box.height)));
        return 0;
    }

    const std::uint64_t pixels = std::uint64_t{header->width} * header->height;
    if (pixels > kDecodePixels) {
        if (pixels > dib::THUMB_WEBP_MAX_PIXELS) check(!dib::webp_thumbnail_rgba(bytes, static_cast<std::int32_t>(side)));
        if (pixels > dib::IMAGE_FILE_LIMIT / 4) {
            const auto fit = dib::webp_to_box_rgba(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), box.width,
                                                   box.height);
            check(std::get<dib::TooLarge>(fit) == dib::TooLarge{header->width, header->height});
        }
        return 0;
    }
    const auto thumb = dib::webp_thumbnail_rgba(bytes, static_cast<std::int32_t>(side));
    const auto fit = dib::webp_to_box_rgba(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), box.width, box.height);

    const auto decoded = dib::decode_webp(bytes);
    const bool hinted_alpha = (bytes[dib::detail::kAlphaHintByte] & dib::detail::kAlphaHintBit) != 0;
    if (decoded) {
        check(decoded->width == header->width && decoded->height == header->height);
        check(decoded->has_alpha == hinted_alpha);
        check(decoded->pixels.size() == pixels * (decoded->has_alpha ? 4 : 3));
    }

    check(thumb.has_value() == decoded.has_value());
    if (thumb) check_thumbnail(*thumb, *decoded, dib::thumbnail_size(*header, side));

    if (const auto* image = std::get_if<dib::BoxImage>(&fit)) {
        check(decoded.has_value());
        check(dib::PictureSize{image->source_width, image->source_height} == *header);
        check(dib::PictureSize{image->width, image->height} == dib::fit_to_box(*header, box));
        check_box(*image, !hinted_alpha);
    } else {
        check(std::holds_alternative<dib::FitFailed>(fit) && !decoded);
    }

    if (decoded && fuzz::sampled(bytes)) check_round_trip(*decoded);
    return 0;
}
