/*
 * Reads uncompressed 24- and 32-bit DIBs. parse_dib_header checks the header fields and that the
 * pixel data fits, yielding a DibInfo with size, row order, stride and pixel offset. dib_has_alpha
 * and read_dib_scaled take that DibInfo with the same data and first recheck it through
 * require_matching. read_dib_scaled maps the stored blue-green-red order to RGB(A) and box-filters
 * to the target size, turning bottom-up rows over. dib_pixel_rows and dib_to_rgba run these at
 * full size, where box_filter only copies.
 */
#include "images/dib_reader.hpp"

#include <stdexcept>

#include "images/box_filter.hpp"
#include "images/byte_order.hpp"

namespace dib {
namespace {

constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::size_t kMasksEnd = 52;  // three masks right behind a 40-byte header
// Only these standard 8-8-8 masks are accepted, so bitfield pixels are laid out as in a plain
// 32-bit DIB and are read the same way.
constexpr std::uint32_t kRedMask = 0x00FF0000;
constexpr std::uint32_t kGreenMask = 0x0000FF00;
constexpr std::uint32_t kBlueMask = 0x000000FF;

// Bytes the pixels need from the start of the data, or nothing on overflow.
std::optional<std::uint64_t> needed_length(const DibInfo& info) {
    // stride × height, then plus pixel_offset, each step checked for overflow.
    const auto rows = checked_product(info.stride, info.height);
    std::uint64_t total = 0;
    if (!rows || __builtin_add_overflow(*rows, info.pixel_offset, &total)) return std::nullopt;
    return total;
}

// A pair that parse_dib_header did not produce could read past the data.
void require_matching(std::span<const std::uint8_t> data, const DibInfo& info) {
    // Both the pixel data's total length and one row's pixel bytes within the stride must fit.
    const auto need = needed_length(info);
    const bool row_fits = (info.bits_per_pixel == 24 || info.bits_per_pixel == 32) &&
                          static_cast<std::uint64_t>(info.width) * (info.bits_per_pixel / 8) <= info.stride;
    if (!need || *need > data.size() || !row_fits) throw std::invalid_argument("DibInfo does not describe this data");
}

}  // namespace

std::expected<DibInfo, ImageError> parse_dib_header(std::span<const std::uint8_t> data) {
    if (data.size() < kInfoHeaderSize) return corrupt("BITMAPINFOHEADERに満たない長さ");
    // A header shorter than 40 bytes is an older format and is rejected. One longer than the data
    // is corrupt.
    const std::uint32_t header_size = read_u32_le(data, 0);
    if (header_size < kInfoHeaderSize) return unsupported("BITMAPINFOHEADER以前の旧ヘッダ");
    if (header_size > data.size()) return corrupt("ヘッダサイズがデータ長を超えている");
    const std::int32_t width = read_i32_le(data, 4);
    const std::int32_t height = read_i32_le(data, 8);
    if (width <= 0 || height == 0) return corrupt("幅・高さが不正");
    const std::uint16_t bit_count = read_u16_le(data, 14);
    const std::uint32_t compression = read_u32_le(data, 16);
    // The palette entries, 4 bytes each, lie between the header and the pixels and are skipped
    // even at 24 or 32 bits.
    const std::uint32_t colours_used = read_u32_le(data, 32);

    std::uint64_t extra = 0;
    if (compression == kBiRgb) {
        if (bit_count != 24 && bit_count != 32) return unsupported("24/32bpp以外のビット深度");
    } else if (compression == kBiBitfields) {
        if (data.size() < kMasksEnd) return corrupt("ビットフィールドマスクが欠落");
        if (read_u32_le(data, 40) != kRedMask || read_u32_le(data, 44) != kGreenMask ||
            read_u32_le(data, 48) != kBlueMask) {
            return unsupported("非標準のビットフィールドマスク");
        }
        if (bit_count != 32) return unsupported("24/32bpp以外のビット深度");
        // With a bare 40-byte header the three masks follow it, so the pixels start 12 bytes
        // later; a longer header is taken to contain them.
        if (header_size == kInfoHeaderSize) extra = kMasksEnd - kInfoHeaderSize;
    } else {
        return unsupported("BI_RGB/BI_BITFIELDS以外の圧縮形式");
    }

    DibInfo info;
    info.bits_per_pixel = bit_count;
    info.width = static_cast<std::uint32_t>(width);
    info.height = detail::row_count(height);
    info.top_down = height < 0;
    // Rows are padded to 4 bytes. For example, width 3 at 24 bits gives (72 + 31) / 32 × 4 = 12
    // bytes, of which 9 are pixels.
    info.stride = (static_cast<std::uint64_t>(info.width) * bit_count + 31) / 32 * 4;
    // For example, a 40-byte header with no palette and bitfield masks gives 40 + 0 + 12 = 52.
    info.pixel_offset = header_size + 4 * static_cast<std::uint64_t>(colours_used) + extra;
    const auto need = needed_length(info);
    if (!need) return corrupt("ピクセルデータの大きさが不正");
    if (*need > data.size()) return corrupt("ピクセルデータが不足");
    return info;
}

namespace detail {

// Returns at the first nonzero alpha byte. If every alpha byte is zero, the fourth byte is taken
// as unused and the picture is opaque.
bool dib_has_alpha(std::span<const std::uint8_t> data, const DibInfo& info) {
    require_matching(data, info);
    if (info.bits_per_pixel != 32) return false;
    for (std::uint64_t r = 0; r < info.height; ++r) {
        // Rows are scanned in stored order, which does not matter for this test.
        const std::uint8_t* row = data.data() + info.pixel_offset + r * info.stride;
        for (std::uint64_t x = 0; x < info.width; ++x) {
            if (row[x * 4 + 3] != 0) return true;
        }
    }
    return false;
}

std::vector<std::uint8_t> read_dib_scaled(std::span<const std::uint8_t> data, const DibInfo& info, bool has_alpha,
                                          unsigned channels, std::uint32_t tw, std::uint32_t th) {
    require_matching(data, info);
    if (channels != 3 && channels != 4) throw std::invalid_argument("read_dib_scaled: 3 or 4 channels");
    // Stored blue, green, red (bytes 2, 1, 0) become red, green, blue. Alpha is taken from byte 3
    // only for a 32-bit DIB with alpha; otherwise it is a constant 255.
    const PixelMap map{info.bits_per_pixel / 8u, channels,
                       {2, 1, 0, has_alpha && info.bits_per_pixel == 32 ? std::uint8_t{3} : kOpaque}};
    const std::uint8_t* first = data.data() + info.pixel_offset;
    auto row_at = [&](std::uint32_t y) {
        // For a bottom-up bitmap the target's first row is the last one stored: with height 4, y =
        // 0 reads stored row 3.
        const std::uint64_t stored = info.top_down ? y : info.height - 1 - static_cast<std::uint64_t>(y);
        return first + stored * info.stride;
    };
    // buffer_size throws rather than wrap when tw × th × channels cannot be addressed.
    std::vector<std::uint8_t> out(buffer_size(tw, th, channels));
    box_filter(row_at, info.width, info.height, map, tw, th, out.data());
    return out;
}

}  // namespace detail

// Uses 3 channels when there is no alpha, saving a byte a pixel.
DibPixels dib_pixel_rows(std::span<const std::uint8_t> data, const DibInfo& info) {
    const bool has_alpha = detail::dib_has_alpha(data, info);
    return {info.width, info.height, has_alpha,
            detail::read_dib_scaled(data, info, has_alpha, has_alpha ? 4 : 3, info.width, info.height)};
}

// Always gives 4 channels; a header error is passed on unchanged.
std::expected<RgbaImage, ImageError> dib_to_rgba(std::span<const std::uint8_t> data) {
    const auto info = parse_dib_header(data);
    if (!info) return std::unexpected(info.error());
    const bool has_alpha = detail::dib_has_alpha(data, *info);
    return RgbaImage{info->width, info->height,
                     detail::read_dib_scaled(data, *info, has_alpha, 4, info->width, info->height)};
}

}  // namespace dib
