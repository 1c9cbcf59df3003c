/*
 * Checks that packed_dib_from_webp turns a decoded image into a 40-byte header followed by 32-bit
 * pixels, with the bottom row first, channels in blue, green, red, alpha order, and alpha 0 when
 * the source has none.
 */
#include <gtest/gtest.h>

#include "store/webp_dib.hpp"

namespace {

// Little-endian read; the top byte is widened before its shift, so a value of 0x80 or more cannot
// overflow a signed int.
uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t{b[at + 3]} << 24);
}

TEST(WebpDib, BottomUpBgraWithAlphaOrZero) {
    // 2 × 2, rows top-down: red, green / blue, white.
    dib::DecodedWebp rgb{2, 2, false, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}};
    const auto out = store::packed_dib_from_webp(rgb);
    ASSERT_EQ(out.size(), 40u + 16u);
    EXPECT_EQ(u32(out, 0), 40u);
    EXPECT_EQ(u32(out, 4), 2u);
    EXPECT_EQ(u32(out, 8), 2u);
    EXPECT_EQ(out[12] | out[13] << 8, 1);
    EXPECT_EQ(out[14] | out[15] << 8, 32);
    EXPECT_EQ(u32(out, 16), 0u);
    EXPECT_EQ(u32(out, 20), 16u);
    for (size_t at = 24; at < 40; ++at) EXPECT_EQ(out[at], 0) << at;
    const std::vector<uint8_t> pixels(out.begin() + 40, out.end());
    // The bottom row (blue, white) comes first.
    EXPECT_EQ(pixels, (std::vector<uint8_t>{255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0}));

    dib::DecodedWebp rgba{1, 1, true, {10, 20, 30, 40}};
    const auto with_alpha = store::packed_dib_from_webp(rgba);
    EXPECT_EQ(std::vector<uint8_t>(with_alpha.begin() + 40, with_alpha.end()), (std::vector<uint8_t>{30, 20, 10, 40}));
}

}  // namespace
