#pragma once

#include <cstdint>
#include <span>
#include <variant>
#include <vector>

namespace dib {

// The largest picture the viewer shows: width × height × 4 bytes of pixels.
inline constexpr std::uint64_t IMAGE_FILE_LIMIT = 268435456;

// A picture fitted into a box, ready for a 32-bit top-down DIB section drawn
// with alpha blending: blue, green, red, alpha, colours premultiplied as
// (c × a + 127) / 255.
struct BoxImage {
    std::vector<std::uint8_t> pixels;
    std::uint32_t width = 0;  // fitted size
    std::uint32_t height = 0;
    std::uint32_t source_width = 0;  // size before fitting
    std::uint32_t source_height = 0;
};

// A picture too large to show, with its size.
struct TooLarge {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(const TooLarge&, const TooLarge&) = default;
};

// The picture could not be read; the reason is not kept.
struct FitFailed {};

using BoxFit = std::variant<BoxImage, TooLarge, FitFailed>;

// The bytes of a stored WebP, or the size of one too large to read, as the
// store's checked blob reader hands them on.
using WebpBlob = std::variant<std::vector<std::uint8_t>, TooLarge>;

// A DIB fitted into box_width × box_height. Its size is judged from the first
// 12 bytes of the header before anything else, so a bitmap too large to show
// is reported as such even when the rest of its header is wrong.
BoxFit dib_to_box_rgba(std::span<const std::uint8_t> dib, std::uint32_t box_width, std::uint32_t box_height);

// A stored WebP fitted into box_width × box_height; a file above 67108864
// pixels is TooLarge before the decoder is opened.
BoxFit webp_to_box_rgba(WebpBlob blob, std::uint32_t box_width, std::uint32_t box_height);

}  // namespace dib
