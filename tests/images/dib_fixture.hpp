#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace test {

// What a packed DIB made for a test looks like.
struct DibSpec {
    std::int32_t width = 1;
    std::int32_t height = 1;  // negative: top-down
    std::uint16_t bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t header_size = 40;
    std::uint32_t colours_used = 0;
    bool masks = false;  // write the standard colour masks at 40, 44 and 48
};

// Stored bytes (blue, green, red, fourth byte) of the pixel at (x, y), y
// counted top-down as it is displayed.
using StoredPixel = std::function<std::array<std::uint8_t, 4>(std::uint32_t x, std::uint32_t y)>;

inline void put_u32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline std::size_t dib_stride(const DibSpec& s) { return (static_cast<std::size_t>(s.width) * s.bits + 31) / 32 * 4; }

// Header, optional masks, colour table bytes (0xCC), then the rows in their
// stored order; row padding is filled with 0xEE so that a reader using it shows.
inline std::vector<std::uint8_t> make_dib(const DibSpec& s, const StoredPixel& pixel) {
    const std::size_t extra = s.masks && s.header_size == 40 ? 12 : 0;
    const std::size_t offset = s.header_size + extra + 4 * static_cast<std::size_t>(s.colours_used);
    const std::uint32_t rows = s.height < 0 ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(s.height))
                                            : static_cast<std::uint32_t>(s.height);
    const std::size_t stride = dib_stride(s);
    std::vector<std::uint8_t> b(offset + stride * rows, 0xEE);
    std::fill(b.begin(), b.begin() + offset, 0);
    std::fill(b.begin() + s.header_size + extra, b.begin() + offset, 0xCC);
    put_u32(b, 0, s.header_size);
    put_u32(b, 4, static_cast<std::uint32_t>(s.width));
    put_u32(b, 8, static_cast<std::uint32_t>(s.height));
    b[12] = 1;
    b[14] = static_cast<std::uint8_t>(s.bits);
    b[15] = static_cast<std::uint8_t>(s.bits >> 8);
    put_u32(b, 16, s.compression);
    put_u32(b, 32, s.colours_used);
    if (s.masks) {
        put_u32(b, 40, 0x00FF0000);
        put_u32(b, 44, 0x0000FF00);
        put_u32(b, 48, 0x000000FF);
    }
    const std::size_t bytes_per_pixel = s.bits / 8;
    for (std::uint32_t y = 0; y < rows; ++y) {
        const std::uint32_t stored = s.height < 0 ? y : rows - 1 - y;
        for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(s.width); ++x) {
            const auto p = pixel(x, y);
            std::memcpy(&b[offset + stored * stride + x * bytes_per_pixel], p.data(), bytes_per_pixel);
        }
    }
    return b;
}

// A pattern with many colours that differs in every channel and position.
inline std::array<std::uint8_t, 4> busy_pixel(std::uint32_t x, std::uint32_t y, std::uint8_t fourth) {
    const std::uint32_t h = (x * 2654435761u) ^ (y * 40503u + 17);
    return {static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(h >> 8), static_cast<std::uint8_t>(x + 3 * y),
            fourth};
}

// Expected reader output for busy_pixel: red, green, blue(, alpha) top-down.
inline std::vector<std::uint8_t> busy_rows(std::uint32_t w, std::uint32_t h, bool alpha,
                                           const std::function<std::uint8_t(std::uint32_t, std::uint32_t)>& fourth) {
    std::vector<std::uint8_t> out;
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            const auto p = busy_pixel(x, y, fourth(x, y));
            out.insert(out.end(), {p[2], p[1], p[0]});
            if (alpha) out.push_back(p[3]);
        }
    }
    return out;
}

}  // namespace test
