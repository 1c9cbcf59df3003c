#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <vector>

#include "clipboard/image_error.hpp"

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

// What the blobs and thumbnails are written with. Chosen by measurement
// (bench/clipboard): the codec's own defaults (method 4, quality 70) spend
// about 1.6 s on a noisy full-HD capture, while the store's writers' lock is
// held.
inline constexpr WebpEncoderSettings kStorageEncoder{1, 10.0f};

// Encodes packed top-down pixels (channels 3: RGB, 4: RGBA) as a RIFF/WEBP
// file with a single VP8L chunk and no metadata; the alpha hint is set
// exactly when channels is 4. Sides must lie in 1 … 16383.
std::expected<std::vector<std::uint8_t>, ImageError> encode_webp_lossless(std::span<const std::uint8_t> pixels,
                                                                          std::uint32_t width, std::uint32_t height,
                                                                          unsigned channels,
                                                                          WebpEncoderSettings settings = kStorageEncoder);

}  // namespace dib
