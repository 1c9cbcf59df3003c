#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <span>
#include <vector>

#include "images/codec_memory.hpp"
#include "images/image_error.hpp"

namespace dib {

// Runs the codec's one-time setup of its routines, which is not thread-safe:
// the application calls it at start-up, before any worker thread starts, and
// every codec call below goes through it as well.
void init_webp_codec();

// For a thread that expects a picture soon and has a moment to wait anyway
// (the capture while the clipboard settles): makes the codec's working memory
// ready (prepare_codec_memory) until the moment ends, and runs every encoder
// road once on a tiny picture, so that the codec's code and tables are at
// hand again after a pause; the first picture after a pause then costs about
// what a repeat does.
void prepare_webp_encoder(std::chrono::steady_clock::time_point until = std::chrono::steady_clock::time_point::max(),
                          BringPagesIn bring_in = nullptr) noexcept;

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

// What the blobs and thumbnails are written with, chosen by what the picture
// is, as measured on real pictures (bench/images/webp_encode_bench), because
// the capture encodes while it holds the store's writers' lock. The codec's
// defaults (method 4, quality 75) spend one to two seconds on a full-HD
// photograph. Each choice stays within 1.15 times the defaults' file size
// on every picture measured, and is faster than them.
// - A plain picture (at least 99.8% repeats: one colour, a few shapes):
//   there is nothing to search for, and the least effort gives the same
//   file up to half again as fast; the other settings spend more on their
//   set-up than on the picture.
// - A noisy photograph (fewer than a fifth of the pixels repeat their left
//   neighbour, at least a fifth differ from it by 3 or more in a channel,
//   less than three quarters by more than 8): prediction gains little
//   against sensor noise, so the low-effort coder is 7 to 13 times faster
//   for files up to 12% larger. Photographs with more repeats (skies,
//   blurred grounds), and pixel art whose every neighbour differs, grow by
//   15 to 26% with it and take the detailed choice below.
// - Text on a flat ground (at least 80% repeats, at least 3% sharp edges of
//   more than 8: terminals, dialogs with text, even a sparse terminal): the
//   same glyphs recur far apart, so matches are sought in the long window
//   that qualities above 50 open; below it a terminal's files grow by a
//   fifth or more.
// - Detailed pictures (at least 10% steps of 3 or more: renders, most
//   photographs, desktops): the predictors and the colour transform do most
//   of the work, a short window suffices; files up to 13% larger at two to
//   three and a half times the defaults' speed.
// - Smooth and flat pictures (gradients, illustrations, dialog screens):
//   the colour cache and a moderate window (the one that qualities from 26
//   to 50 open, searched least at 30) keep files within 8% of the defaults'
//   size at up to twice their speed; with the short window of lower
//   qualities they grow by a quarter and more.
inline constexpr WebpEncoderSettings kPlainPictureEncoder{1, 0.0f};
inline constexpr WebpEncoderSettings kNoisyPhotoEncoder{0, 0.0f};
inline constexpr WebpEncoderSettings kFlatTextEncoder{1, 60.0f};
inline constexpr WebpEncoderSettings kDetailedPictureEncoder{1, 0.0f};
inline constexpr WebpEncoderSettings kSmoothPictureEncoder{1, 30.0f};
// What the choice looks at: each pixel against its left neighbour, as
// shares of the pixels: the same colour, a difference of 3 or more in some
// channel, and of more than 8.
struct PictureTraits {
    double repeats = 0;
    double steps = 0;
    double edges = 0;
};
PictureTraits picture_traits(std::span<const std::uint8_t> pixels, unsigned channels);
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
