/*
 * Builds the 14-byte file header that turns a packed DIB into a .bmp file. It reads the info
 * header's size, bit count, compression and colour count, then adds any separate bit-field masks
 * and the colour table to find where the pixels start. Each of these steps is checked against the
 * DIB's length before the file size and pixel offset are written little-endian.
 */
#include "ops/bmp_file.hpp"

#include <limits>

#include "images/byte_order.hpp"

namespace ops {
namespace {

constexpr uint64_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
// The compression values of BI_BITFIELDS and BI_ALPHABITFIELDS.
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kAlphaBitFields = 6;

// The colour masks that follow a plain 40-byte header: red, green and blue,
// and alpha as well for BI_ALPHABITFIELDS. Larger headers hold them inside.
uint64_t mask_bytes(uint32_t compression) {
    if (compression == kBitFields) return 12;
    if (compression == kAlphaBitFields) return 16;
    return 0;
}

std::unexpected<dib::ImageError> corrupt(const char* reason) {
    return std::unexpected(dib::ImageError::corrupt(reason));
}

void put_le(std::array<uint8_t, 14>& out, size_t at, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

std::expected<std::array<uint8_t, 14>, dib::ImageError> bmp_file_header(std::span<const uint8_t> dib) {
    if (dib.size() < kInfoHeaderSize) return corrupt("BITMAPINFOHEADERに満たない長さ");
    const uint32_t header_size = dib::read_u32_le(dib, 0);
    if (header_size < kInfoHeaderSize || header_size > dib.size()) return corrupt("ヘッダサイズが不正");
    const uint16_t bit_count = dib::read_u16_le(dib, 14);
    const uint32_t compression = dib::read_u32_le(dib, 16);
    uint64_t colours = dib::read_u32_le(dib, 32);
    // A colour count of zero with 1 to 8 bits per pixel means the full table, for example 8 bits
    // gives 256 entries of 4 bytes each.
    if (colours == 0 && bit_count >= 1 && bit_count <= 8) colours = uint64_t{1} << bit_count;

    uint64_t headers = header_size;
    // Only a plain 40-byte header keeps its masks outside itself; with a larger header_size they
    // are already counted.
    if (header_size == kInfoHeaderSize && mask_bytes(compression) != 0) {
        headers += mask_bytes(compression);
        if (headers > dib.size()) return corrupt("ビットフィールドマスクが欠落");
    }
    // For example, a 40-byte header with an 8-bit table of 256 colours gives 40 + 1024 = 1064, and
    // the file's pixel offset is then 14 + 1064 = 1078.
    const uint64_t pixel_offset = headers + 4 * colours;  // fits: colours < 2^32
    if (pixel_offset > dib.size()) return corrupt("色テーブルがデータ長を超えている");
    const uint64_t file_size = kFileHeaderSize + dib.size();
    if (file_size > std::numeric_limits<uint32_t>::max())
        return std::unexpected(dib::ImageError::unsupported("BMP ファイルにできる大きさを超えている"));

    // Bytes 6 to 9, the reserved fields, stay zero.
    std::array<uint8_t, 14> out{'B', 'M'};
    put_le(out, 2, file_size, 4);
    put_le(out, 10, kFileHeaderSize + pixel_offset, 4);
    return out;
}

}  // namespace ops
