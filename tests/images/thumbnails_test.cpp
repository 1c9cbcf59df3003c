/*
 * Checks the two routes to an RGBA thumbnail: from a clipboard DIB and from a stored WebP. A DIB
 * thumbnail must equal the box-filter downscale of the full RGBA decode, at the size the fitting
 * rules give for a side of 128. A WebP thumbnail is fitted into a side given by the caller. A WebP
 * whose header declares more than 2048 × 2048 pixels is refused before decoding. uniform_webp
 * makes cheap inputs by encoding one repeated pixel losslessly.
 */
#include <gtest/gtest.h>

#include "images/box_filter.hpp"
#include "images/dib_reader.hpp"
#include "images/fit_size.hpp"
#include "images/thumbnails.hpp"
#include "images/webp_codec.hpp"
#include "webp_fixture.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// 300 × 100 fits into 128 as 128 × 43, since 100 × 128 / 300 = 42.67. A negative DIB height means
// the rows are stored top-down.
TEST(DibThumbnailRgba, FitsInto128AndKeepsSmallerPictures) {
    struct Case {
        test::DibSpec spec;
        dib::PictureSize thumb;
    };
    const Case cases[] = {
        {{.width = 300, .height = 100}, {128, 43}},              // 42.67
        {{.width = 100, .height = -300, .bits = 32}, {43, 128}},  // with alpha below
        {{.width = 50, .height = 50, .bits = 32}, {50, 50}},      // whole picture
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spec.width << "x" << c.spec.height);
        const Bytes data = test::make_dib(c.spec, [](std::uint32_t x, std::uint32_t y) {
            return test::busy_pixel(x, y, std::uint8_t(x + y));
        });
        const auto full = dib::dib_to_rgba(data);
        const auto thumb = dib::dib_thumbnail_rgba(data);
        ASSERT_TRUE(thumb.has_value());
        EXPECT_EQ(thumb->width, c.thumb.width);
        EXPECT_EQ(thumb->height, c.thumb.height);
        // The thumbnail must match decoding in full and then shrinking with four channels, byte
        // for byte.
        EXPECT_EQ(thumb->pixels, dib::downscale_box(full->pixels, full->width, full->height, 4, c.thumb.width, c.thumb.height));
    }
    // Twelve bytes cannot hold the DIB header, so the error is the short-header one.
    EXPECT_EQ(dib::dib_thumbnail_rgba(Bytes(12)).error().detail, "BITMAPINFOHEADERに満たない長さ");
}

// A stored WebP of a uniform picture, quick to encode at any size.
Bytes uniform_webp(std::uint32_t width, std::uint32_t height, bool alpha) {
    // Each pixel's channels are 40, 90, 140 and, with alpha, 190, because the value is 40 plus 50
    // times the channel index.
    const unsigned channels = alpha ? 4 : 3;
    Bytes pixels(std::size_t{width} * height * channels);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(40 + i % channels * 50);
    return *dib::encode_webp_lossless(pixels, width, height, channels);
}

// 2048 × 2048 is exactly 4194304 pixels, the largest count accepted. Every pixel is alike, so the
// shrunk picture starts with the source colour, and 255 is added as alpha because the source has
// none.
TEST(WebpThumbnailRgba, DecodesUpTo4194304PixelsAndFitsIntoTheSide) {
    const auto largest = dib::webp_thumbnail_rgba(uniform_webp(2048, 2048, false), 128);
    ASSERT_TRUE(largest.has_value()) << dib::fmt_image_error(largest.error());
    EXPECT_EQ(largest->width, 128u);
    EXPECT_EQ(largest->height, 128u);
    EXPECT_EQ(Bytes(largest->pixels.begin(), largest->pixels.begin() + 8), (Bytes{40, 90, 140, 255, 40, 90, 140, 255}));

    // Refused from its header: this file could not even be decoded.
    const auto too_many = dib::webp_thumbnail_rgba(test::webp_header_only(2049, 2048), 128);
    ASSERT_FALSE(too_many.has_value());
    EXPECT_EQ(too_many.error(), (dib::ImageError{dib::ImageError::Kind::Corrupt, "縮小して使う WebP が大きすぎる"}));
}

TEST(WebpThumbnailRgba, KeepsAlphaAndTheSizeOfSmallerPictures) {
    // 40 × 20 into a side of 16 gives 16 × 8, and the alpha byte 190 survives the shrink.
    const auto menu_item = dib::webp_thumbnail_rgba(uniform_webp(40, 20, true), 16);
    ASSERT_TRUE(menu_item.has_value());
    EXPECT_EQ(menu_item->width, 16u);
    EXPECT_EQ(menu_item->height, 8u);
    EXPECT_EQ(Bytes(menu_item->pixels.begin(), menu_item->pixels.begin() + 4), (Bytes{40, 90, 140, 190}));

    // A picture already inside the side keeps its size, but it still comes out as four bytes per
    // pixel.
    const auto small = dib::webp_thumbnail_rgba(uniform_webp(40, 20, false), 128);
    ASSERT_TRUE(small.has_value());
    EXPECT_EQ(small->width, 40u);
    EXPECT_EQ(small->pixels.size(), 40u * 20 * 4);
    // Ten bytes are shorter than a WebP header.
    EXPECT_EQ(dib::webp_thumbnail_rgba(Bytes(10), 128).error().detail, "WebP の見出しに満たない長さ");
}

}  // namespace
