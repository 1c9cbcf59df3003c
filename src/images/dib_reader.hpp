#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <vector>

#include "images/image_error.hpp"
#include "images/rgba_image.hpp"

namespace dib {

// The checked layout of a packed device-independent bitmap (the bytes of a
// CF_DIB): uncompressed 24 or 32 bits per pixel, or 32 bits with the
// standard colour masks.
struct DibInfo {
    std::uint16_t bits_per_pixel = 0;  // 24 or 32
    std::uint64_t stride = 0;          // bytes from one stored row to the next
    std::uint64_t pixel_offset = 0;    // where the first stored row begins
    std::uint32_t width = 0;
    std::uint32_t height = 0;  // |biHeight|
    bool top_down = false;     // biHeight < 0
    friend bool operator==(const DibInfo&, const DibInfo&) = default;
};

// Rows top-down without padding: red, green, blue, alpha when has_alpha,
// otherwise red, green, blue.
struct DibPixels {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool has_alpha = false;  // a 32-bit bitmap with some fourth byte not 0
    std::vector<std::uint8_t> bytes;
};

// Checks a bitmap from another program; every field, size and length is
// checked before a pixel is read.
std::expected<DibInfo, ImageError> parse_dib_header(std::span<const std::uint8_t> data);

// The pixels of data that parse_dib_header accepted as info.
DibPixels dib_pixel_rows(std::span<const std::uint8_t> data, const DibInfo& info);

// parse_dib_header, then the pixels widened to RGBA (alpha 255 when the
// bitmap has none).
std::expected<RgbaImage, ImageError> dib_to_rgba(std::span<const std::uint8_t> data);

namespace detail {

// |biHeight| without overflow: the most negative height is 2147483648 rows.
inline std::uint32_t row_count(std::int32_t bi_height) {
    return static_cast<std::uint32_t>(bi_height < 0 ? -static_cast<std::int64_t>(bi_height) : bi_height);
}

// Whether a 32-bit bitmap uses its fourth bytes; false for 24 bits.
bool dib_has_alpha(std::span<const std::uint8_t> data, const DibInfo& info);

// The stored rows read straight into tw × th pixels of 3 (RGB) or 4 (RGBA)
// channels through the box filter, so a shrunk picture never needs a
// full-size copy. Without has_alpha a fourth channel is 255.
std::vector<std::uint8_t> read_dib_scaled(std::span<const std::uint8_t> data, const DibInfo& info, bool has_alpha,
                                          unsigned channels, std::uint32_t tw, std::uint32_t th);

}  // namespace detail
}  // namespace dib
