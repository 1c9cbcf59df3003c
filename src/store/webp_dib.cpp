/*
 * Converts a decoded WebP into a packed 32-bit bitmap. put_u32 and put_u16 write a 40-byte
 * little-endian header, and then the pixels are copied with the rows reversed and the channels
 * reordered.
 */
#include "store/webp_dib.hpp"

namespace store {
namespace {

constexpr size_t kHeaderSize = 40;

void put_u32(uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

void put_u16(uint8_t* at, uint16_t v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

std::vector<uint8_t> packed_dib_from_webp(const dib::DecodedWebp& image) {
    const size_t width = image.width, height = image.height;
    const size_t channels = image.has_alpha ? 4 : 3;
    // Each pixel takes four bytes whatever the source's channel count, and 32-bit rows need no
    // padding: a 3×2 image gives 24 pixel bytes.
    const size_t pixel_bytes = width * height * 4;
    std::vector<uint8_t> out(kHeaderSize + pixel_bytes, 0);
    uint8_t* h = out.data();
    put_u32(h + 0, kHeaderSize);
    put_u32(h + 4, image.width);
    put_u32(h + 8, image.height);  // positive: bottom-up rows
    put_u16(h + 12, 1);
    put_u16(h + 14, 32);
    put_u32(h + 16, 0);  // BI_RGB
    put_u32(h + 20, static_cast<uint32_t>(pixel_bytes));

    for (size_t row = 0; row < height; ++row) {
        // The source rows run top-down, so output row 0 takes the last source row.
        const uint8_t* src = image.pixels.data() + (height - 1 - row) * width * channels;
        uint8_t* dst = out.data() + kHeaderSize + row * width * 4;
        for (size_t x = 0; x < width; ++x, src += channels, dst += 4) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
            dst[3] = channels == 4 ? src[3] : 0;
        }
    }
    return out;
}

}  // namespace store
