/*
 * Tests the bitmap reader. parse_dib_header validates a packed DIB and computes its layout;
 * dib_pixel_rows turns the stored rows into top-down RGB or RGBA without padding; dib_to_rgba
 * always gives four bytes per pixel; fmt_image_error formats an error as a message. Errors are
 * ImageError values of a kind plus a detail text, and the tests compare both exactly.
 */
#include <gtest/gtest.h>

#include <climits>

#include "dib_fixture.hpp"
#include "images/dib_reader.hpp"

namespace {

using dib::ImageError;
using Kind = ImageError::Kind;

// The fourth byte is 0, so 32-bit forms made with grey count as having no alpha.
std::array<std::uint8_t, 4> grey(std::uint32_t, std::uint32_t) { return {10, 20, 30, 0}; }

// A well-formed 2 × 2 24-bit bitmap, then changed by each case.
std::vector<std::uint8_t> base_dib() { return test::make_dib({.width = 2, .height = 2}, grey); }

TEST(ParseDibHeader, RefusesMalformedHeadersWithTheFirstFailingCheck) {
    using Edit = std::function<void(std::vector<std::uint8_t>&)>;
    // field writes a little-endian 32-bit value at a byte offset, and bits writes the 16-bit bit
    // count at offset 14. both applies two edits in order, and resize cuts or grows the data.
    auto field = [](std::size_t at, std::uint32_t v) -> Edit {
        return [=](std::vector<std::uint8_t>& b) { test::put_u32(b, at, v); };
    };
    auto bits = [](std::uint16_t v) -> Edit {
        return [=](std::vector<std::uint8_t>& b) {
            b[14] = static_cast<std::uint8_t>(v);
            b[15] = static_cast<std::uint8_t>(v >> 8);
        };
    };
    auto both = [](Edit a, Edit c) -> Edit { return [=](std::vector<std::uint8_t>& b) { a(b), c(b); }; };
    auto resize = [](std::size_t n) -> Edit { return [=](std::vector<std::uint8_t>& b) { b.resize(n); }; };
    const Edit masks = [](std::vector<std::uint8_t>& b) {
        test::put_u32(b, 40, 0x00FF0000), test::put_u32(b, 44, 0x0000FF00), test::put_u32(b, 48, 0x000000FF);
    };
    struct Case {
        const char* name;
        Edit edit;
        Kind kind;
        const char* reason;
    };
    // The base bitmap is 40 header bytes plus two 8-byte rows (six pixel bytes and two padding
    // bytes), 56 in all. Checks run in order: length, header size, header within the data, width
    // and height, compression, then bit depth, masks and data length. For bitfields the mask check
    // comes before the depth check, so nonstandard masks at 16 bits report the masks, while
    // standard masks at 24 bits report the depth. Cutting to 51 bytes leaves no room for three
    // masks after 40. One colour-table entry moves the pixels to 44, needing 60 bytes, and cutting
    // to 55 drops just the last padding byte.
    const Case cases[] = {
        {"empty", resize(0), Kind::Corrupt, "BITMAPINFOHEADERに満たない長さ"},
        {"39 bytes", resize(39), Kind::Corrupt, "BITMAPINFOHEADERに満たない長さ"},
        {"core header", field(0, 12), Kind::Unsupported, "BITMAPINFOHEADER以前の旧ヘッダ"},
        {"header size 0", field(0, 0), Kind::Unsupported, "BITMAPINFOHEADER以前の旧ヘッダ"},
        {"header longer than data", field(0, 124), Kind::Corrupt, "ヘッダサイズがデータ長を超えている"},
        {"header size 4 GiB", field(0, 0xFFFFFFFF), Kind::Corrupt, "ヘッダサイズがデータ長を超えている"},
        {"width 0", field(4, 0), Kind::Corrupt, "幅・高さが不正"},
        {"negative width", field(4, static_cast<std::uint32_t>(-2)), Kind::Corrupt, "幅・高さが不正"},
        {"most negative width", field(4, 0x80000000), Kind::Corrupt, "幅・高さが不正"},
        {"height 0", field(8, 0), Kind::Corrupt, "幅・高さが不正"},
        {"width checked before compression", both(field(4, 0), field(16, 1)), Kind::Corrupt, "幅・高さが不正"},
        {"run-length", field(16, 1), Kind::Unsupported, "BI_RGB/BI_BITFIELDS以外の圧縮形式"},
        {"JPEG", field(16, 4), Kind::Unsupported, "BI_RGB/BI_BITFIELDS以外の圧縮形式"},
        {"PNG", field(16, 5), Kind::Unsupported, "BI_RGB/BI_BITFIELDS以外の圧縮形式"},
        {"16 bits", bits(16), Kind::Unsupported, "24/32bpp以外のビット深度"},
        {"8 bits palette", bits(8), Kind::Unsupported, "24/32bpp以外のビット深度"},
        {"bit count 0", bits(0), Kind::Unsupported, "24/32bpp以外のビット深度"},
        {"bitfields without room for masks", both(field(16, 3), resize(51)), Kind::Corrupt,
         "ビットフィールドマスクが欠落"},
        {"bitfields 5-6-5 masks at 16 bits",
         both(both(field(16, 3), bits(16)), both(field(40, 0xF800), both(field(44, 0x07E0), field(48, 0x001F)))),
         Kind::Unsupported, "非標準のビットフィールドマスク"},
        {"bitfields masks swapped", both(field(16, 3), both(masks, field(40, 0xFF))), Kind::Unsupported,
         "非標準のビットフィールドマスク"},
        {"bitfields standard masks at 24 bits", both(field(16, 3), masks), Kind::Unsupported,
         "24/32bpp以外のビット深度"},
        {"colour table past the end", field(32, 1), Kind::Corrupt, "ピクセルデータが不足"},
        {"colour count 4 Gi", field(32, 0xFFFFFFFF), Kind::Corrupt, "ピクセルデータが不足"},
        {"more rows than data", field(8, 3), Kind::Corrupt, "ピクセルデータが不足"},
        {"most negative height", field(8, 0x80000000), Kind::Corrupt, "ピクセルデータが不足"},
        {"widest row", field(4, 0x7FFFFFFF), Kind::Corrupt, "ピクセルデータが不足"},
        {"last row's padding missing", resize(40 + 8 + 7), Kind::Corrupt, "ピクセルデータが不足"},
        // (2^31 − 1) × 4 bytes a row × 2^31 rows fits in 64 bits; the colour
        // table pushes the sum over.
        {"needed length overflows",
         both(both(field(4, 0x7FFFFFFF), field(8, 0x80000000)), both(bits(32), field(32, 0xFFFFFFFF))),
         Kind::Corrupt, "ピクセルデータの大きさが不正"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = base_dib();
        c.edit(data);
        // Each edit must make the parse fail.
        const auto info = dib::parse_dib_header(data);
        ASSERT_FALSE(info.has_value());
        // Both the kind and the exact detail text must match the expected first failing check.
        EXPECT_EQ(info.error(), (ImageError{c.kind, c.reason}));
    }
}

TEST(ParseDibHeader, ComputesLayoutOfEveryAcceptedForm) {
    struct Case {
        const char* name;
        test::DibSpec spec;
        dib::DibInfo info;
    };
    // Expected values, in order: bit depth, row stride, pixel offset, width, row count and
    // top-down flag. The stride is the row rounded up to 4 bytes: 3 pixels x 3 bytes = 9 becomes
    // 12. Masks after a 40-byte header add 12 to the offset (52), and each colour-table entry adds
    // 4. A 124-byte header already contains its masks, so the offset stays 124.
    const Case cases[] = {
        {"24 bits, width 3: 9 of 12 bytes are pixels", {.width = 3, .height = 2}, {24, 12, 40, 3, 2, false}},
        {"32 bits top-down", {.width = 3, .height = -2, .bits = 32}, {32, 12, 40, 3, 2, true}},
        {"one-row top-down", {.width = 1, .height = -1}, {24, 4, 40, 1, 1, true}},
        {"two colour-table entries are skipped", {.width = 1, .height = 1, .colours_used = 2}, {24, 4, 48, 1, 1, false}},
        {"40-byte header with masks behind it",
         {.width = 2, .height = 1, .bits = 32, .compression = 3, .masks = true},
         {32, 8, 52, 2, 1, false}},
        {"masks behind the header and a colour table",
         {.width = 2, .height = 1, .bits = 32, .compression = 3, .colours_used = 1, .masks = true},
         {32, 8, 56, 2, 1, false}},
        {"124-byte header holds its masks",
         {.width = 2, .height = 1, .bits = 32, .compression = 3, .header_size = 124, .masks = true},
         {32, 8, 124, 2, 1, false}},
        {"56-byte header, plain RGB", {.width = 2, .height = 1, .header_size = 56}, {24, 8, 56, 2, 1, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto data = test::make_dib(c.spec, grey);
        const auto info = dib::parse_dib_header(data);
        // On failure, the formatted error is shown.
        ASSERT_TRUE(info.has_value()) << dib::fmt_image_error(info.error());
        EXPECT_EQ(*info, c.info);
    }
}

TEST(ParseDibHeader, AcceptsExactlyThePaddedLength) {
    auto data = test::make_dib({.width = 1, .height = 1}, grey);
    // One 24-bit pixel takes a 4-byte padded row: 40 + 4 = 44. Without that row the same header
    // reports too little data.
    ASSERT_EQ(data.size(), 44u);
    EXPECT_TRUE(dib::parse_dib_header(data).has_value());
    data.resize(40);
    EXPECT_EQ(dib::parse_dib_header(data).error().detail, "ピクセルデータが不足");
}

TEST(DibPixelRows, ReadsRowsInDisplayOrderWithoutPadding) {
    // Both row orders and both depths must give the same top-down RGB bytes. 32-bit pixels whose
    // fourth byte is always 0 come out as three bytes with has_alpha false.
    for (const std::int32_t height : {3, -3}) {
        for (const std::uint16_t bits : {24, 32}) {
            SCOPED_TRACE(testing::Message() << "height " << height << ", " << bits << " bits");
            auto opaque = [](std::uint32_t x, std::uint32_t y) { return test::busy_pixel(x, y, 0); };
            const auto data = test::make_dib({.width = 5, .height = height, .bits = bits}, opaque);
            const auto info = dib::parse_dib_header(data);
            ASSERT_TRUE(info.has_value());
            const auto rows = dib::dib_pixel_rows(data, *info);
            EXPECT_EQ(rows.width, 5u);
            EXPECT_EQ(rows.height, 3u);
            EXPECT_FALSE(rows.has_alpha);
            EXPECT_EQ(rows.bytes, test::busy_rows(5, 3, false, [](auto, auto) { return 0; }));
        }
    }
}

TEST(DibPixelRows, OneNonZeroFourthByteMakesTheWholeImageRgba) {
    // Bottom-up: the pixel at display (3, 2) is in the first stored row.
    auto fourth = [](std::uint32_t x, std::uint32_t y) -> std::uint8_t { return x == 3 && y == 2 ? 1 : 0; };
    const auto data = test::make_dib({.width = 4, .height = 3, .bits = 32},
                                     [&](std::uint32_t x, std::uint32_t y) { return test::busy_pixel(x, y, fourth(x, y)); });
    const auto rows = dib::dib_pixel_rows(data, *dib::parse_dib_header(data));
    EXPECT_TRUE(rows.has_alpha);
    EXPECT_EQ(rows.bytes, test::busy_rows(4, 3, true, fourth));

    const auto rgba = dib::dib_to_rgba(data);
    ASSERT_TRUE(rgba.has_value());
    // Rows that already carry alpha pass through dib_to_rgba unchanged.
    EXPECT_EQ(rgba->pixels, rows.bytes);
}

TEST(DibToRgba, WidensOpaquePixelsWithAlpha255) {
    // Bitfields with the standard masks read as plain 32-bit data. Stored blue x, green 2, red 3
    // give red 3, green 2, blue x, then alpha 255 because every fourth byte is 0.
    const auto data = test::make_dib({.width = 2, .height = -1, .bits = 32, .compression = 3, .masks = true},
                                     [](std::uint32_t x, std::uint32_t) -> std::array<std::uint8_t, 4> {
                                         return {std::uint8_t(x), 2, 3, 0};
                                     });
    const auto rgba = dib::dib_to_rgba(data);
    ASSERT_TRUE(rgba.has_value());
    EXPECT_EQ(rgba->width, 2u);
    EXPECT_EQ(rgba->height, 1u);
    EXPECT_EQ(rgba->pixels, (std::vector<std::uint8_t>{3, 2, 0, 255, 3, 2, 1, 255}));
    // Header errors come through dib_to_rgba unchanged.
    EXPECT_EQ(dib::dib_to_rgba(std::vector<std::uint8_t>(10)).error().detail, "BITMAPINFOHEADERに満たない長さ");
}

TEST(DibPixelRows, RefusesAnInfoThatDoesNotDescribeTheData) {
    const auto large = test::make_dib({.width = 8, .height = 8}, grey);
    const auto small = test::make_dib({.width = 1, .height = 1}, grey);
    // An info from the 8 x 8 parse applied to 1 x 1 data is refused with an exception rather than
    // read past the data.
    EXPECT_THROW(dib::dib_pixel_rows(small, *dib::parse_dib_header(large)), std::invalid_argument);
}

TEST(FmtImageError, ShowsEachKindInItsForm) {
    // Each kind has its own message form, and the detail is placed inside it unchanged.
    EXPECT_EQ(dib::fmt_image_error({Kind::Unsupported, "x"}), "対応していない画像の形式です（x）");
    EXPECT_EQ(dib::fmt_image_error({Kind::Corrupt, "ピクセルデータが不足"}),
              "画像のデータが壊れています（ピクセルデータが不足）");
    EXPECT_EQ(dib::fmt_image_error({Kind::Encode, "e"}), "画像を WebP に変換できません（e）");
    EXPECT_EQ(dib::fmt_image_error({Kind::Decode, "d"}), "WebP の画像を読めません（d）");
}

}  // namespace
