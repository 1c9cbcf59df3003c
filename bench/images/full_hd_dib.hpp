#pragma once

// A full-HD picture as the clipboard holds it, for the Windows benchmark
// programs that time a picture's way in and out of the store.

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace bench {

inline constexpr int32_t kFullHdWidth = 1920;
inline constexpr int32_t kFullHdHeight = 1080;

// A 24-bit bottom-up DIB of the size with every pixel black, and the bytes
// of one of its rows.
struct BlankDib {
    std::vector<uint8_t> bytes;
    size_t stride = 0;
};

inline BlankDib blank_dib(int32_t width, int32_t height) {
    BlankDib dib;
    dib.stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    dib.bytes.assign(40 + dib.stride * static_cast<size_t>(height), 0);
    const auto put_u32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) dib.bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put_u32(0, 40);
    put_u32(4, static_cast<uint32_t>(width));
    put_u32(8, static_cast<uint32_t>(height));
    dib.bytes[12] = 1;
    dib.bytes[14] = 24;
    return dib;
}

// A 24-bit bottom-up DIB of full-HD size; `noisy` gives a photo-like picture,
// otherwise flat areas with text-like lines, as in a screenshot.
inline std::vector<uint8_t> full_hd_dib(bool noisy, uint32_t seed) {
    auto [b, stride] = blank_dib(kFullHdWidth, kFullHdHeight);
    std::mt19937 rng(seed);
    for (int32_t y = 0; y < kFullHdHeight; ++y) {
        uint8_t* row = &b[40 + stride * y];
        for (int32_t x = 0; x < kFullHdWidth; ++x) {
            uint8_t* p = row + x * 3;
            if (noisy) {
                const uint32_t r = rng();
                p[0] = static_cast<uint8_t>((x + (r & 15)) / 8);
                p[1] = static_cast<uint8_t>((y + ((r >> 4) & 15)) / 5);
                p[2] = static_cast<uint8_t>(((x ^ y) + ((r >> 8) & 31)) / 4);
            } else {
                const bool text = (y % 24) < 14 && (x % 640) < 560 && ((x * 7 + y * 3 + seed) % 11) < 4;
                const uint8_t v = text ? 30 : (y < 40 ? 200 : 245);
                p[0] = v;
                p[1] = v;
                p[2] = static_cast<uint8_t>(y < 40 ? 120 : v);
            }
        }
    }
    return std::move(b);
}

}  // namespace bench
