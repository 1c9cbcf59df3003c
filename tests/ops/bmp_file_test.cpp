/*
 * Checks ops::bmp_file_header, which builds the 14-byte file header that precedes a DIB: "BM", the
 * file size (DIB length plus 14), two zero reserved fields, and the offset of the pixels. The
 * offset accounts for the info header, any bit-field masks and any colour table. The tests also
 * check that DIBs too short for their header, masks or table are refused, and compare the exact
 * error text produced by dib::fmt_image_error.
 */
#include "ops/bmp_file.hpp"

#include <gtest/gtest.h>

#include "images/byte_order.hpp"
#include "images/dib_fixture.hpp"

namespace {

using ops::bmp_file_header;

// Pixel contents do not matter to the header, so every pixel gets the same bytes.
std::vector<uint8_t> dib_of(const test::DibSpec& spec) {
    return test::make_dib(spec, [](uint32_t, uint32_t) { return std::array<uint8_t, 4>{1, 2, 3, 4}; });
}

// Offsets traced: 66 is 14 + 40 + 3 masks × 4. 54 is 14 + 40. 1078 is 14 + 40 + 256 × 4. 62 is 14
// + 40 + 2 × 4. 138 is 14 + 124, because the masks sit inside the V5 header. 118 is 14 + 40 + 16 ×
// 4.
TEST(BmpFileHeader, PointsAtThePixelsAfterHeaderMasksAndColourTable) {
    const struct {
        const char* name;
        test::DibSpec spec;
        uint32_t pixel_offset;
    } cases[] = {
        {"32-bit bit fields after a 40-byte header", {.width = 2, .height = 2, .bits = 32, .compression = 3, .masks = true},
         66},
        {"24-bit", {.width = 3, .height = 2, .bits = 24}, 54},
        {"8-bit, colours used 0", {.width = 4, .height = 1, .bits = 8, .colours_used = 256}, 1078},
        {"1-bit", {.width = 8, .height = 1, .bits = 1, .colours_used = 2}, 62},
        {"bit fields inside a V5 header", {.width = 1, .height = 1, .bits = 32, .compression = 3, .header_size = 124},
         138},
        {"an optional palette of a 24-bit picture", {.width = 1, .height = 1, .bits = 24, .colours_used = 16}, 118},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dib = dib_of(c.spec);
        // Writes 0 into the colours-used field at byte 32, so the table's 256 entries must be
        // derived from the 8-bit depth.
        if (c.spec.bits == 8) test::put_u32(dib, 32, 0);  // the table is there, its count left to the bit depth
        const auto header = bmp_file_header(dib);
        ASSERT_TRUE(header) << dib::fmt_image_error(header.error());
        EXPECT_EQ((*header)[0], 'B');
        EXPECT_EQ((*header)[1], 'M');
        EXPECT_EQ(dib::read_u32_le(*header, 2), dib.size() + 14);
        EXPECT_EQ(dib::read_u16_le(*header, 6), 0);
        EXPECT_EQ(dib::read_u16_le(*header, 8), 0);
        EXPECT_EQ(dib::read_u32_le(*header, 10), c.pixel_offset);
    }
}

// Compression 6 puts four masks after a 40-byte header. The alpha mask is inserted at byte 52,
// after the three masks at 40–51, so the offset becomes 14 + 40 + 16.
TEST(BmpFileHeader, AlphaBitFieldsAfterA40ByteHeaderHaveFourMasks) {
    auto dib = dib_of({.width = 2, .height = 2, .bits = 32, .compression = 6, .masks = true});
    const std::array<uint8_t, 4> alpha_mask{0, 0, 0, 0xFF};
    dib.insert(dib.begin() + 52, alpha_mask.begin(), alpha_mask.end());
    const auto header = bmp_file_header(dib);
    ASSERT_TRUE(header) << dib::fmt_image_error(header.error());
    EXPECT_EQ(dib::read_u32_le(*header, 10), 14u + 40u + 16u);

    // 55 bytes leave 15 after the header, one short of the four masks.
    dib.resize(55);  // the header and only part of the four masks
    const auto cut = bmp_file_header(dib);
    ASSERT_FALSE(cut);
    EXPECT_EQ(dib::fmt_image_error(cut.error()), "画像のデータが壊れています（ビットフィールドマスクが欠落）");
}

TEST(BmpFileHeader, RefusesABitmapWhoseOffsetWouldPointPastTheFile) {
    // Returns a copy of the DIB with one 32-bit field overwritten.
    const auto with = [](std::vector<uint8_t> dib, size_t at, uint32_t value) {
        test::put_u32(dib, at, value);
        return dib;
    };
    const auto plain = dib_of({.width = 2, .height = 2, .bits = 24});
    auto bit_fields = dib_of({.width = 1, .height = 1, .bits = 32, .compression = 3});
    // 45 bytes leave 5 after the header, short of the 12 that three masks need.
    bit_fields.resize(45);  // a 40-byte header and not all of its masks
    const struct {
        const char* name;
        std::vector<uint8_t> dib;
        std::string text;
    } cases[] = {
        {"shorter than a header", std::vector<uint8_t>(39), "画像のデータが壊れています（BITMAPINFOHEADERに満たない長さ）"},
        {"header size too small", with(plain, 0, 12), "画像のデータが壊れています（ヘッダサイズが不正）"},
        {"header size beyond the data", with(plain, 0, 4096), "画像のデータが壊れています（ヘッダサイズが不正）"},
        // 4 × 0x40000000 is 2^32: in 32 bits the offset would wrap to 54.
        {"a colour count that wraps 32 bits", with(plain, 32, 0x40000000),
         "画像のデータが壊れています（色テーブルがデータ長を超えている）"},
        {"a colour table longer than the data", with(plain, 32, 1000),
         "画像のデータが壊れています（色テーブルがデータ長を超えている）"},
        {"bit fields shorter than their masks", bit_fields, "画像のデータが壊れています（ビットフィールドマスクが欠落）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto header = bmp_file_header(c.dib);
        ASSERT_FALSE(header);
        EXPECT_EQ(dib::fmt_image_error(header.error()), c.text);
    }
}

}  // namespace
