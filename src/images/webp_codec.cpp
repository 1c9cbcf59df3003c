/*
 * Wraps libwebp for lossless encoding and decoding of single-chunk VP8L files, and picks encoder
 * settings from sampled pixel statistics. Each public codec call first passes init_webp_codec,
 * whose once flag runs warm_up (tiny encodes and decodes over every setting) before any real
 * picture. Picture and MemoryWriter free the codec's memory on every return path. Encoded files
 * are checked again with check_webp_header and get their alpha hint set from the channel count.
 * Decoding cross-checks the header's size with the library's before writing into a buffer sized up
 * front.
 */
#include "images/webp_codec.hpp"

#include <webp/decode.h>
#include <webp/encode.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include "images/byte_order.hpp"
#include "images/codec_memory.hpp"
#include "images/webp_file.hpp"

namespace dib {
namespace {

const char* encoder_error_text(WebPEncodingError code) {
    switch (code) {
    // Reached when WebPEncode fails while the picture reports no error code.
    case VP8_ENC_OK: return "原因不明の失敗";
    case VP8_ENC_ERROR_OUT_OF_MEMORY: return "メモリが足りない";
    case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY: return "書き出し中にメモリが足りなくなった";
    case VP8_ENC_ERROR_NULL_PARAMETER: return "引数が空";
    case VP8_ENC_ERROR_INVALID_CONFIGURATION: return "符号化の設定が不正";
    case VP8_ENC_ERROR_BAD_DIMENSION: return "画像の幅・高さが不正";
    case VP8_ENC_ERROR_PARTITION0_OVERFLOW: return "第0区画が512KiBを超えた";
    case VP8_ENC_ERROR_PARTITION_OVERFLOW: return "区画が16MiBを超えた";
    case VP8_ENC_ERROR_BAD_WRITE: return "書き出しに失敗した";
    case VP8_ENC_ERROR_FILE_TOO_BIG: return "ファイルが4GiBを超える";
    case VP8_ENC_ERROR_USER_ABORT: return "中断された";
    // The count marker is no real error and takes the generic text below, as does any value
    // outside the enum.
    case VP8_ENC_ERROR_LAST: break;
    }
    return "不明な誤り";
}

const char* decoder_error_text(VP8StatusCode code) {
    switch (code) {
    case VP8_STATUS_OK: return "原因不明の失敗";
    case VP8_STATUS_OUT_OF_MEMORY: return "メモリが足りない";
    case VP8_STATUS_INVALID_PARAM: return "引数が不正";
    case VP8_STATUS_BITSTREAM_ERROR: return "符号列が壊れている";
    case VP8_STATUS_UNSUPPORTED_FEATURE: return "対応していない機能を使っている";
    case VP8_STATUS_SUSPENDED: return "復号が途中で止まった";
    case VP8_STATUS_USER_ABORT: return "中断された";
    case VP8_STATUS_NOT_ENOUGH_DATA: return "データが足りない";
    }
    return "不明な誤り";
}

std::unexpected<ImageError> encode_error(const char* text) {
    return std::unexpected(ImageError{ImageError::Kind::Encode, text});
}
std::unexpected<ImageError> decode_error(VP8StatusCode code) {
    return std::unexpected(ImageError{ImageError::Kind::Decode, decoder_error_text(code)});
}

// The picture and the memory writer own codec allocations.
struct Picture {
    WebPPicture pic{};
    Picture() {
        if (!WebPPictureInit(&pic)) throw std::runtime_error("libwebp version mismatch");
    }
    ~Picture() { WebPPictureFree(&pic); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
};

struct MemoryWriter {
    WebPMemoryWriter writer{};
    MemoryWriter() { WebPMemoryWriterInit(&writer); }
    ~MemoryWriter() { WebPMemoryWriterClear(&writer); }
    MemoryWriter(const MemoryWriter&) = delete;
    MemoryWriter& operator=(const MemoryWriter&) = delete;
};

// Runs without the once-flag guard; only the public wrappers and warm_up call it.
std::expected<std::vector<std::uint8_t>, ImageError> encode(std::span<const std::uint8_t> pixels, std::uint32_t width,
                                                            std::uint32_t height, unsigned channels,
                                                            WebpEncoderSettings settings) {
    // A buffer that disagrees with its own size is a caller's mistake and throws. Sides out of
    // range are reported below as an Encode error instead.
    if ((channels != 3 && channels != 4) || pixels.size() != buffer_size(width, height, channels)) {
        throw std::invalid_argument("encode_webp_lossless: pixel buffer does not match its size");
    }
    // Zero sides are refused here, so an empty buffer that matched its zero size above still
    // fails.
    if (width == 0 || height == 0 || width > WEBP_MAX_SIDE || height > WEBP_MAX_SIDE) {
        return encode_error(encoder_error_text(VP8_ENC_ERROR_BAD_DIMENSION));
    }
    WebPConfig config;
    if (!WebPConfigInit(&config)) throw std::runtime_error("libwebp version mismatch");
    config.lossless = 1;
    config.exact = 1;  // transparent pixels keep their colour
    config.method = settings.method;
    config.quality = settings.quality;
    // Lossless mode turns quality into effort rather than loss; validation catches a method or
    // quality outside libwebp's ranges.
    if (!WebPValidateConfig(&config)) return encode_error(encoder_error_text(VP8_ENC_ERROR_INVALID_CONFIGURATION));

    Picture picture;
    WebPPicture& pic = picture.pic;
    // The ARGB form is the one the lossless encoder works on.
    pic.use_argb = 1;
    pic.width = static_cast<int>(width);
    pic.height = static_cast<int>(height);
    // At most 16383 × 4 bytes, so the int cannot overflow once the sides have passed the check
    // above.
    const int stride = static_cast<int>(width * channels);
    const int imported = channels == 4 ? WebPPictureImportRGBA(&pic, pixels.data(), stride)
                                       : WebPPictureImportRGB(&pic, pixels.data(), stride);
    if (!imported) return encode_error(encoder_error_text(VP8_ENC_ERROR_OUT_OF_MEMORY));
    MemoryWriter memory;
    pic.writer = WebPMemoryWrite;
    // WebPMemoryWrite appends to memory.writer, which grows its own block; MemoryWriter frees it
    // on every return.
    pic.custom_ptr = &memory.writer;
    if (!WebPEncode(&config, &pic)) return encode_error(encoder_error_text(pic.error_code));

    // Copied out before memory is destroyed at the end of the function.
    std::vector<std::uint8_t> file(memory.writer.mem, memory.writer.mem + memory.writer.size);
    // Refuses output that the store's reader would reject, such as an extended or multi-chunk
    // file.
    if (!check_webp_header(file, file.size())) return encode_error("単純な形の WebP として書き出されなかった");
    // The encoder sets the hint only when a pixel is transparent; the stored
    // file records whether the bitmap had alpha at all.
    if (channels == 4) {
        file[detail::kAlphaHintByte] |= detail::kAlphaHintBit;
    } else {
        file[detail::kAlphaHintByte] &= static_cast<std::uint8_t>(~detail::kAlphaHintBit);
    }
    return file;
}

std::expected<DecodedWebp, ImageError> decode(std::span<const std::uint8_t> bytes) {
    const auto header = check_webp_header(bytes, bytes.size());
    if (!header) return std::unexpected(header.error());
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) throw std::runtime_error("libwebp version mismatch");
    // Fills config.input with the library's own view of the size and alpha.
    const VP8StatusCode opened = WebPGetFeatures(bytes.data(), bytes.size(), &config.input);
    if (opened != VP8_STATUS_OK) return decode_error(opened);
    const auto& features = config.input;
    // A disagreement means the buffer sized from the header would not match what WebPDecode
    // writes.
    if (features.width <= 0 || features.height <= 0 || static_cast<std::uint32_t>(features.width) != header->width ||
        static_cast<std::uint32_t>(features.height) != header->height) {
        return std::unexpected(ImageError::corrupt("WebP の見出しの寸法が食い違っている"));
    }
    DecodedWebp out{header->width, header->height, features.has_alpha != 0, {}};
    const unsigned channels = out.has_alpha ? 4 : 3;
    const auto size = checked_product(out.width, out.height, channels);
    // The product may exceed SIZE_MAX on a 32-bit build even though checked_product succeeds.
    if (!size || *size > SIZE_MAX) return std::unexpected(ImageError::corrupt("WebP画像が大きすぎる"));
    out.pixels.assign(static_cast<std::size_t>(*size), 0);

    config.output.colorspace = out.has_alpha ? MODE_RGBA : MODE_RGB;
    // The decoder writes straight into out.pixels; stride and size tell it the exact bounds.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = out.pixels.data();
    config.output.u.RGBA.stride = static_cast<int>(out.width * channels);
    config.output.u.RGBA.size = out.pixels.size();
    const VP8StatusCode decoded = WebPDecode(bytes.data(), bytes.size(), &config);
    // Called on both outcomes; with external memory it leaves out.pixels in place.
    WebPFreeDecBuffer(&config.output);
    if (decoded != VP8_STATUS_OK) return decode_error(decoded);
    return out;
}

// Runs every codec road the program takes (RGBA with transparency and opaque
// RGB, many colours and few, every storage setting, encoded and decoded) on
// tiny pictures, so each of the codec's lazily chosen routines is set up on
// this thread.
void warm_up() {
    for (const unsigned channels : {4u, 3u}) {
        for (const bool many_colours : {true, false}) {
            constexpr std::uint32_t side = 16;
            std::vector<std::uint8_t> pixels(side * side * channels);
            for (std::size_t i = 0; i < pixels.size(); ++i) {
                // Either every byte varies, or pixels alternate between all-zero and all-200, for
                // the few-colour routines.
                pixels[i] = static_cast<std::uint8_t>(many_colours ? i * 37 + i / 7 : (i / channels) % 2 * 200);
            }
            // One transparent pixel, so the 4-channel pictures take the alpha road.
            if (channels == 4) pixels[3] = 0;
            for (const auto settings : {kPlainPictureEncoder, kNoisyPhotoEncoder, kFlatTextEncoder,
                                        kDetailedPictureEncoder, kSmoothPictureEncoder}) {
                const auto file = encode(pixels, side, side, channels, settings);
                // Any failure here throws; call_once then leaves the flag unset, so a later codec
                // call tries the warm-up again.
                if (!file || !decode(*file)) throw std::runtime_error("the WebP codec fails on a tiny picture");
            }
        }
    }
}

std::once_flag codec_ready;

}  // namespace

// If warm_up throws, the exception reaches the caller of whichever public function came first.
void init_webp_codec() { std::call_once(codec_ready, warm_up); }

void prepare_webp_encoder(std::chrono::steady_clock::time_point until, BringPagesIn bring_in) noexcept {
    // The memory first: the warm-up's own blocks, once kept, would stand for it.
    prepare_codec_memory(until, bring_in);
    try {
        init_webp_codec();
        // Runs again even right after init_webp_codec has just done it, to bring the codec's code
        // and tables back to hand after a pause.
        warm_up();
    } catch (...) {  // the picture's own encode will report what fails
    }
}

std::expected<DecodedWebp, ImageError> decode_webp(std::span<const std::uint8_t> bytes) {
    init_webp_codec();
    return decode(bytes);
}

std::expected<std::vector<std::uint8_t>, ImageError> encode_webp_lossless(std::span<const std::uint8_t> pixels,
                                                                          std::uint32_t width, std::uint32_t height,
                                                                          unsigned channels,
                                                                          WebpEncoderSettings settings) {
    init_webp_codec();
    return encode(pixels, width, height, channels, settings);
}

std::expected<std::vector<std::uint8_t>, ImageError> encode_webp_lossless(std::span<const std::uint8_t> pixels,
                                                                          std::uint32_t width, std::uint32_t height,
                                                                          unsigned channels) {
    // Picks the settings by sampling these same pixels before encoding.
    return encode_webp_lossless(pixels, width, height, channels, storage_encoder_for(pixels, channels));
}

PictureTraits picture_traits(std::span<const std::uint8_t> pixels, unsigned channels) {
    PictureTraits traits;
    // Fewer than two pixels give all-zero traits, which storage_encoder_for maps to
    // kSmoothPictureEncoder.
    if (channels == 0 || pixels.size() < 2 * channels) return traits;
    // Each pixel against its left neighbour (the row before's last pixel for
    // the first of a row, which changes nothing that matters): the largest
    // difference in one channel. One run of pixels in four is looked at,
    // which tells the same for a fraction of the time the encode takes.
    constexpr std::size_t kRun = 1024;
    constexpr std::size_t kRunsApart = 4;
    const std::size_t total = pixels.size() / channels;
    std::size_t looked_at = 0;
    std::size_t repeats = 0;
    std::size_t steps = 0;  // 3 or more
    std::size_t edges = 0;  // more than 8
    // With 10000 pixels the runs start at 0, 4096 and 8192 and look at 1023 + 1024 + 1024 = 3071
    // pixels.
    for (std::size_t run = 0; run < total; run += kRun * kRunsApart) {
        const std::size_t end = std::min(total, run + kRun);
        // Starting at 1 keeps left inside the buffer; later runs compare their first pixel with
        // the one before the run.
        for (std::size_t p = std::max<std::size_t>(run, 1); p < end; ++p) {
            const std::uint8_t* here = &pixels[p * channels];
            const std::uint8_t* left = here - channels;
            int largest = 0;
            // Alpha counts as a channel when channels is 4.
            for (unsigned c = 0; c < channels; ++c) largest = std::max(largest, std::abs(int{here[c]} - int{left[c]}));
            ++looked_at;
            repeats += largest == 0;
            steps += largest >= 3;
            edges += largest > 8;
        }
    }
    // At least one pixel was looked at here, since two or more pixels make the first run cover
    // pixel 1.
    const double count = static_cast<double>(looked_at);
    traits.repeats = static_cast<double>(repeats) / count;
    traits.steps = static_cast<double>(steps) / count;
    traits.edges = static_cast<double>(edges) / count;
    return traits;
}

// Order matters: each test applies only to what the earlier ones let through. With repeats 0.5 and
// steps 0.15, the noisy test fails on repeats and the text test fails as well, so the picture gets
// kDetailedPictureEncoder.
WebpEncoderSettings storage_encoder_for(std::span<const std::uint8_t> pixels, unsigned channels) {
    const PictureTraits t = picture_traits(pixels, channels);
    if (t.repeats >= 0.998) return kPlainPictureEncoder;
    if (t.repeats < 0.20 && t.steps >= 0.20 && t.edges < 0.75) return kNoisyPhotoEncoder;
    if (t.repeats >= 0.80 && t.edges >= 0.03) return kFlatTextEncoder;
    if (t.steps >= 0.10) return kDetailedPictureEncoder;
    return kSmoothPictureEncoder;
}

}  // namespace dib
