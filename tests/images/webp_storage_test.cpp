/*
 * Checks the two ways a clipboard DIB is stored as WebP. dib_to_webp keeps the full size, up to
 * 16383 pixels a side. dib_to_thumb_webp makes a 128-side thumbnail only when the picture is
 * larger than that. Round trips compare the decoded pixels with dib_pixel_rows, the reader's own
 * rows, so the reader decides what exact output means. They also compare the file's alpha hint
 * with the reader's has_alpha. The last two tests cover decode_webp refusals and decoder failures,
 * and encode_webp_lossless refusing a 0 × 0 picture.
 */
#include <gtest/gtest.h>

#include "images/box_filter.hpp"
#include "images/dib_reader.hpp"
#include "images/webp_codec.hpp"
#include "images/webp_file.hpp"
#include "images/webp_storage.hpp"
#include "webp_fixture.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The file is one VP8L chunk with exact lengths and no metadata.
void expect_simple_form(const Bytes& file, std::uint32_t width, std::uint32_t height) {
    // Passing the whole file with its own length means only a single VP8L chunk with exact lengths
    // is accepted.
    const auto size = dib::check_webp_header(file, file.size());
    ASSERT_TRUE(size.has_value()) << dib::fmt_image_error(size.error());
    EXPECT_EQ(*size, (dib::PictureSize{width, height}));
}

// One round-trip case: the DIB layout, its pixel sampler and whether the reader must find alpha in
// it.
struct RoundTrip {
    const char* name;
    test::DibSpec spec;
    test::StoredPixel pixel;
    bool has_alpha;
};

// busy_pixel with the fourth byte given by `fourth`.
test::StoredPixel busy(std::function<std::uint8_t(std::uint32_t, std::uint32_t)> fourth) {
    return [=](std::uint32_t x, std::uint32_t y) { return test::busy_pixel(x, y, fourth(x, y)); };
}

// For 32-bit pictures, fourth bytes that are all zero count as opaque RGB. Any nonzero fourth byte
// makes the picture RGBA, even when every alpha is 255.
TEST(DibToWebp, RoundTripsEveryPixelBitExact) {
    const auto opaque = busy([](std::uint32_t, std::uint32_t) -> std::uint8_t { return 0; });
    const RoundTrip cases[] = {
        {"24 bits bottom-up", {.width = 37, .height = 23}, opaque, false},
        {"24 bits top-down, wide", {.width = 301, .height = -7}, opaque, false},
        {"32 bits, fourth bytes all 0: opaque RGB", {.width = 37, .height = -23, .bits = 32}, opaque, false},
        {"32 bits with transparent pixels that keep their colour",
         {.width = 37, .height = 23, .bits = 32},
         busy([](std::uint32_t x, std::uint32_t y) -> std::uint8_t { return (x + y) % 3 == 0 ? 0 : std::uint8_t(x * 7 + y); }),
         true},
        {"32 bits, every alpha 255: still RGBA",
         {.width = 16, .height = 9, .bits = 32, .compression = 3, .masks = true},
         busy([](std::uint32_t, std::uint32_t) -> std::uint8_t { return 255; }),
         true},
        {"two colours, the transparent one not black",
         {.width = 20, .height = 20, .bits = 32, .header_size = 124},
         [](std::uint32_t x, std::uint32_t) -> std::array<std::uint8_t, 4> {
             // Odd columns are opaque red 200. Even columns are fully transparent but keep the
             // colour 0, 9, 9.
             return {std::uint8_t(x % 2 * 200), 9, 9, std::uint8_t(x % 2 ? 255 : 0)};
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes data = test::make_dib(c.spec, c.pixel);
        const auto info = dib::parse_dib_header(data);
        ASSERT_TRUE(info.has_value());
        const auto expected = dib::dib_pixel_rows(data, *info);
        // The reader's alpha decision is checked first, so a wrong decision is not blamed on the
        // encoder.
        ASSERT_EQ(expected.has_alpha, c.has_alpha);

        const auto file = dib::dib_to_webp(data);
        ASSERT_TRUE(file.has_value()) << dib::fmt_image_error(file.error());
        expect_simple_form(*file, info->width, info->height);
        EXPECT_EQ(test::alpha_hint(*file), c.has_alpha);

        const auto decoded = dib::decode_webp(*file);
        ASSERT_TRUE(decoded.has_value()) << dib::fmt_image_error(decoded.error());
        EXPECT_EQ(decoded->width, info->width);
        EXPECT_EQ(decoded->height, info->height);
        EXPECT_EQ(decoded->has_alpha, c.has_alpha);
        // The comparison covers every byte, including the colours of transparent pixels.
        EXPECT_EQ(decoded->pixels, expected.bytes);
    }
}

// A VP8L side field holds at most 16383. A picture 16384 wide stored bottom-up and one 16384 tall
// stored top-down are both refused as Unsupported.
TEST(DibToWebp, StoresUpTo16383PixelsASide) {
    const auto flat = [](std::uint32_t x, std::uint32_t) -> std::array<std::uint8_t, 4> { return {std::uint8_t(x), 1, 2, 0}; };
    const auto widest = dib::dib_to_webp(test::make_dib({.width = 16383, .height = 1}, flat));
    ASSERT_TRUE(widest.has_value());
    expect_simple_form(*widest, 16383, 1);
    for (const auto& spec : {test::DibSpec{.width = 16384, .height = 1}, test::DibSpec{.width = 1, .height = -16384}}) {
        const auto refused = dib::dib_to_webp(test::make_dib(spec, flat));
        ASSERT_FALSE(refused.has_value());
        EXPECT_EQ(refused.error(), (dib::ImageError{dib::ImageError::Kind::Unsupported,
                                                    "読み戻せる WebP の幅・高さの上限（16383）を超える"}));
    }
    // 39 bytes are one short of the 40-byte BITMAPINFOHEADER.
    EXPECT_EQ(dib::dib_to_webp(Bytes(39)).error().detail, "BITMAPINFOHEADERに満たない長さ");
}

// A picture whose sides are both at most 128 yields success with no thumbnail. A picture 20000
// wide still gets one, although its full size could not be stored.
TEST(DibToThumbWebp, ShrinksPicturesLargerThan128ToFit) {
    struct Case {
        test::DibSpec spec;
        std::optional<dib::PictureSize> thumb;
    };
    const Case cases[] = {
        {{.width = 128, .height = 40}, {}},
        {{.width = 40, .height = -128, .bits = 32}, {}},
        {{.width = 129, .height = 40}, dib::PictureSize{128, 40}},
        {{.width = 256, .height = 255, .bits = 32}, dib::PictureSize{128, 128}},
        {{.width = 1000, .height = -3}, dib::PictureSize{128, 1}},
        {{.width = 20000, .height = 1}, dib::PictureSize{128, 1}},  // wider than a stored WebP may be
    };
    // The alpha pass runs only on 32-bit layouts. A fourth byte of x × y is nonzero away from the
    // first row and column, so those pictures are RGBA. A zero fourth byte keeps the others
    // opaque.
    for (const bool alpha : {false, true}) {
        for (const auto& c : cases) {
            if (alpha && c.spec.bits != 32) continue;
            SCOPED_TRACE(testing::Message() << c.spec.width << "x" << c.spec.height << (alpha ? " with alpha" : ""));
            const Bytes data = test::make_dib(c.spec, [&](std::uint32_t x, std::uint32_t y) {
                return test::busy_pixel(x, y, alpha ? std::uint8_t(x * y) : 0);
            });
            const auto thumb = dib::dib_to_thumb_webp(data);
            ASSERT_TRUE(thumb.has_value()) << dib::fmt_image_error(thumb.error());
            // The outer result is success, and the inner optional tells whether a thumbnail was
            // made.
            ASSERT_EQ(thumb->has_value(), c.thumb.has_value());
            if (!c.thumb) continue;
            const Bytes& file = **thumb;
            expect_simple_form(file, c.thumb->width, c.thumb->height);
            EXPECT_EQ(test::alpha_hint(file), alpha);

            const auto rows = dib::dib_pixel_rows(data, *dib::parse_dib_header(data));
            const auto decoded = dib::decode_webp(file);
            ASSERT_TRUE(decoded.has_value());
            EXPECT_EQ(decoded->has_alpha, alpha);
            // The thumbnail must equal a box downscale of the reader's rows, with three or four
            // channels to match the alpha.
            EXPECT_EQ(decoded->pixels, dib::downscale_box(rows.bytes, rows.width, rows.height, alpha ? 4 : 3,
                                                          c.thumb->width, c.thumb->height));
        }
    }
    EXPECT_EQ(dib::dib_to_thumb_webp(Bytes(39)).error().detail, "BITMAPINFOHEADERに満たない長さ");
}

// A lossy tag is refused by the header check before any decoding.
TEST(DecodeWebp, RefusesForeignFormsBeforeTheDecoderAndReportsItsFailures) {
    Bytes lossy = test::webp_header_only(7, 5);
    std::memcpy(&lossy[12], "VP8 ", 4);
    EXPECT_EQ(dib::decode_webp(lossy).error().detail, "可逆圧縮だけの単純な形の WebP ではない");

    // A well-formed header over a payload that is no lossless bitstream.
    Bytes garbage = test::webp_header_only(7, 5, 64);
    // Everything after the 25 header bytes becomes 0xA5, so the header still passes and the
    // decoder itself must fail with kind Decode.
    std::fill(garbage.begin() + 25, garbage.end(), 0xA5);
    const auto failed = dib::decode_webp(garbage);
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().kind, dib::ImageError::Kind::Decode);
    EXPECT_FALSE(failed.error().detail.empty());
}

TEST(EncodeWebpLossless, RefusesSidesTheFileFormCannotHold) {
    const Bytes none;
    // A 0 × 0 picture is refused as an Encode error, and fmt_image_error wraps the detail in a
    // full sentence.
    const auto empty = dib::encode_webp_lossless(none, 0, 0, 3);
    ASSERT_FALSE(empty.has_value());
    EXPECT_EQ(empty.error().kind, dib::ImageError::Kind::Encode);
    EXPECT_EQ(dib::fmt_image_error(empty.error()), "画像を WebP に変換できません（画像の幅・高さが不正）");
}

}  // namespace
