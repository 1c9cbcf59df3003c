/*
 * Checks dib_to_box_rgba and webp_to_box_rgba, which fit a bitmap or WebP picture into a box and
 * give a BoxImage, TooLarge or FitFailed. Expected pixels are built from separately tested pieces:
 * dib_to_rgba for the full picture, downscale_box to the fitted size, then premultiplied_bgra
 * below. The size limit is judged from the header before any other check.
 */
#include <gtest/gtest.h>

#include "images/box_filter.hpp"
#include "images/box_image.hpp"
#include "images/dib_reader.hpp"
#include "images/fit_size.hpp"
#include "images/webp_storage.hpp"
#include "webp_fixture.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Straight RGBA as premultiplied BGRA, the form every BoxImage has.
Bytes premultiplied_bgra(const Bytes& rgba) {
    // Each colour is multiplied by alpha and divided by 255, rounded to nearest by the +127. Red
    // goes to index 2 and blue to index 0. For example, red 255 at alpha 128 gives (32640 + 127) /
    // 255 = 128.
    Bytes out(rgba.size());
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        for (int c = 0; c < 3; ++c) out[i + 2 - c] = static_cast<std::uint8_t>((rgba[i + c] * a + 127) / 255);
        out[i + 3] = static_cast<std::uint8_t>(a);
    }
    return out;
}

dib::BoxImage image_of(dib::BoxFit fit) {
    // A non-image outcome throws, so the test stops instead of comparing an empty image.
    if (!std::holds_alternative<dib::BoxImage>(fit)) throw std::runtime_error("not an image");
    return std::get<dib::BoxImage>(std::move(fit));
}

TEST(DibToBoxRgba, FitsStraightFromTheStoredRows) {
    struct Case {
        test::DibSpec spec;
        dib::PictureSize box, fitted;
    };
    const Case cases[] = {
        {{.width = 960, .height = 540}, {150, 150}, {150, 84}},  // 84.375
        {{.width = 960, .height = -540, .bits = 32}, {200, 100}, {178, 100}},  // 177.8
        {{.width = 100, .height = 50, .bits = 32}, {300, 300}, {100, 50}},  // not enlarged
        {{.width = 100, .height = 50}, {0, 0}, {1, 1}},
    };
    for (const bool alpha : {false, true}) {
        for (const auto& c : cases) {
            // Alpha cases run only for 32-bit bitmaps. Without alpha the fourth byte is 0
            // everywhere, so the picture is treated as opaque.
            if (alpha && c.spec.bits != 32) continue;
            SCOPED_TRACE(testing::Message() << c.spec.width << "x" << c.spec.height << " bits " << c.spec.bits
                                            << (alpha ? " with alpha" : ""));
            const Bytes data = test::make_dib(c.spec, [&](std::uint32_t x, std::uint32_t y) {
                // x ^ y varies alpha from pixel to pixel, so premultiplication is exercised with
                // many values.
                return test::busy_pixel(x, y, alpha ? std::uint8_t(x ^ y) : 0);
            });
            const auto full = dib::dib_to_rgba(data);
            const auto image = image_of(dib::dib_to_box_rgba(data, c.box.width, c.box.height));
            EXPECT_EQ(image.width, c.fitted.width);
            EXPECT_EQ(image.height, c.fitted.height);
            // The source size must be the full decoded size, not the box.
            EXPECT_EQ(image.source_width, full->width);
            EXPECT_EQ(image.source_height, full->height);
            EXPECT_EQ(image.pixels, premultiplied_bgra(dib::downscale_box(full->pixels, full->width, full->height, 4,
                                                                          c.fitted.width, c.fitted.height)));
        }
    }
}

TEST(DibToBoxRgba, PremultipliesAndReordersPixels) {
    struct Case {
        const char* name;
        std::array<std::uint8_t, 4> stored;  // blue, green, red, fourth byte
        std::array<std::uint8_t, 4> other;   // the second pixel
        Bytes first_out;
    };
    // Half alpha: stored red 255, green 128 at alpha 128 give red 128 and green 64. A 0 alpha
    // counts only when another pixel has a non-zero fourth byte; if every fourth byte is 0, the
    // pixel stays as stored with alpha 255.
    const Case cases[] = {
        {"half alpha", {0, 128, 255, 128}, {1, 1, 1, 255}, {0, 64, 128, 128}},
        {"alpha 0 beside an alpha pixel", {9, 8, 7, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}},
        {"fourth bytes all 0: opaque", {9, 8, 7, 0}, {1, 1, 1, 0}, {9, 8, 7, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A height of -1 gives a single top-down row of two pixels, the first being the one under
        // test.
        const Bytes data = test::make_dib({.width = 2, .height = -1, .bits = 32},
                                          [&](std::uint32_t x, std::uint32_t) { return x == 0 ? c.stored : c.other; });
        const auto image = image_of(dib::dib_to_box_rgba(data, 10, 10));
        EXPECT_EQ(Bytes(image.pixels.begin(), image.pixels.begin() + 4), c.first_out);
    }
}

TEST(DibToBoxRgba, JudgesTheSizeBeforeTheRestOfTheHeader) {
    // The header holds only size, width, height and compression; every other field, the bit count
    // included, is 0, so any case not judged too large must fail later.
    auto header = [](std::int32_t width, std::int32_t height, std::uint32_t compression) {
        Bytes b(40);
        test::put_u32(b, 0, 40);
        test::put_u32(b, 4, static_cast<std::uint32_t>(width));
        test::put_u32(b, 8, static_cast<std::uint32_t>(height));
        test::put_u32(b, 16, compression);
        return b;
    };
    struct Case {
        const char* name;
        Bytes data;
        std::optional<dib::TooLarge> too_large;  // nothing: FitFailed
    };
    // 8193 x 8192 is too large whatever the compression, while 8192 x 8192 passes the size check
    // and fails only for lack of data. INT32_MIN as a height is reported as 2147483648, so its
    // magnitude is taken without overflowing.
    const Case cases[] = {
        {"8193 x 8192, any compression", header(8193, 8192, 7), dib::TooLarge{8193, 8192}},
        {"top-down 8193 x 8192", header(8193, -8192, 0), dib::TooLarge{8193, 8192}},
        {"most negative height", header(1, INT32_MIN, 0), dib::TooLarge{1, 2147483648u}},
        {"8192 x 8192 fits, then its data is missing", header(8192, 8192, 0), {}},
        {"39 bytes", Bytes(39), {}},
        {"width 0", header(0, 5, 0), {}},
        {"height 0", header(5, 0, 0), {}},
        {"unsupported compression", [&] {
             // A valid 2 x 2 bitmap made unsupported only by its compression field.
             auto b = test::make_dib({.width = 2, .height = 2}, [](auto, auto) { return std::array<std::uint8_t, 4>{}; });
             test::put_u32(b, 16, 1);
             return b;
         }(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fit = dib::dib_to_box_rgba(c.data, 300, 300);
        if (c.too_large) {
            ASSERT_TRUE(std::holds_alternative<dib::TooLarge>(fit));
            EXPECT_EQ(std::get<dib::TooLarge>(fit), *c.too_large);
        } else {
            EXPECT_TRUE(std::holds_alternative<dib::FitFailed>(fit));
        }
    }
}

TEST(WebpToBoxRgba, FitsStoredPicturesAndPassesTooLargeOn) {
    const Bytes dib = test::make_dib({.width = 128, .height = 40, .bits = 32}, [](std::uint32_t x, std::uint32_t y) {
        return test::busy_pixel(x, y, std::uint8_t(3 * x + y));
    });
    const auto full = dib::dib_to_rgba(dib);
    // 128 x 40 in a 64 x 64 box halves to 64 x 20, and the WebP round trip must match the bitmap
    // path pixel for pixel.
    const auto image = image_of(dib::webp_to_box_rgba(*dib::dib_to_webp(dib), 64, 64));
    EXPECT_EQ(image.width, 64u);
    EXPECT_EQ(image.height, 20u);
    EXPECT_EQ(image.source_width, 128u);
    EXPECT_EQ(image.source_height, 40u);
    EXPECT_EQ(image.pixels, premultiplied_bgra(dib::downscale_box(full->pixels, 128, 40, 4, 64, 20)));

    const Bytes opaque = test::make_dib({.width = 3, .height = 1}, [](auto, auto) {
        return std::array<std::uint8_t, 4>{1, 2, 3, 0};
    });
    const auto unscaled = image_of(dib::webp_to_box_rgba(*dib::dib_to_webp(opaque), 300, 300));
    // With all fourth bytes 0 the WebP is opaque. Alpha 255 leaves colours unchanged, so the
    // stored blue, green and red bytes come back with 255 added.
    EXPECT_EQ(unscaled.pixels, (Bytes{1, 2, 3, 255, 1, 2, 3, 255, 1, 2, 3, 255}));

    // A TooLarge passed in is returned unchanged.
    EXPECT_EQ(std::get<dib::TooLarge>(dib::webp_to_box_rgba(dib::TooLarge{16383, 9000}, 10, 10)),
              (dib::TooLarge{16383, 9000}));
    // A WebP header alone is enough to report TooLarge; with a size within the limit, the missing
    // image data gives FitFailed.
    EXPECT_EQ(std::get<dib::TooLarge>(dib::webp_to_box_rgba(test::webp_header_only(8193, 8192), 10, 10)),
              (dib::TooLarge{8193, 8192}));
    EXPECT_TRUE(std::holds_alternative<dib::FitFailed>(dib::webp_to_box_rgba(test::webp_header_only(64, 64), 10, 10)));
    EXPECT_TRUE(std::holds_alternative<dib::FitFailed>(dib::webp_to_box_rgba(Bytes(30), 10, 10)));
}

}  // namespace
