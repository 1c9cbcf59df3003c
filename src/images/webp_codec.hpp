#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <vector>

#include "images/image_error.hpp"

namespace dib {

// Runs the codec's one-time setup of its routines, which is not thread-safe:
// the application calls it at start-up, before any worker thread starts, and
// every codec call below goes through it as well.
void init_webp_codec();

struct DecodedWebp {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool has_alpha = false;
    std::vector<std::uint8_t> pixels;  // RGBA when has_alpha, else RGB; rows top-down
};

// Decodes a file that check_webp_header accepts, into a buffer of exactly
// width × height × (4 or 3) bytes.
std::expected<DecodedWebp, ImageError> decode_webp(std::span<const std::uint8_t> bytes);

// Lossless encoder settings: the trade-off between time and size. Colours
// under transparent pixels are always kept.
struct WebpEncoderSettings {
    int method;
    float quality;
};

// What the blobs and thumbnails are written with, chosen by measurement
// (bench/images) because the capture encodes while it holds the store's
// writers' lock. The codec's defaults (method 4, quality 70) spend about a
// second on a noisy full-HD photo; method 0 takes a fraction of that for files
// about an eighth larger. On screenshots method 0 writes files almost twice as
// large, while method 1 with a wide search stays as small as the defaults and
// is still faster. Pictures in which at least a quarter of the pixels repeat
// their left neighbour count as flat.
inline constexpr WebpEncoderSettings kFlatPictureEncoder{1, 75.0f};
inline constexpr WebpEncoderSettings kNoisyPictureEncoder{0, 0.0f};
WebpEncoderSettings storage_encoder_for(std::span<const std::uint8_t> pixels, unsigned channels);

// Encodes packed top-down pixels (channels 3: RGB, 4: RGBA) as a RIFF/WEBP
// file with a single VP8L chunk and no metadata; the alpha hint is set
// exactly when channels is 4. Sides must lie in 1 … 16383.
std::expected<std::vector<std::uint8_t>, ImageError> encode_webp_lossless(std::span<const std::uint8_t> pixels,
                                                                          std::uint32_t width, std::uint32_t height,
                                                                          unsigned channels,
                                                                          WebpEncoderSettings settings);

// The same with the storage settings for these pixels.
std::expected<std::vector<std::uint8_t>, ImageError> encode_webp_lossless(std::span<const std::uint8_t> pixels,
                                                                          std::uint32_t width, std::uint32_t height,
                                                                          unsigned channels);

}  // namespace dib
