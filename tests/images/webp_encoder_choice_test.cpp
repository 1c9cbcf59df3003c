/*
 * Checks that storage_encoder_for sorts 96 × 64 RGB pictures into encoder settings by their kind:
 * noisy photograph, flat text, detailed, plain or smooth. It also checks that every such picture
 * survives a lossless encode and decode unchanged. The random generator has a fixed seed and is
 * shared by reference with the samplers, so the generated pictures are the same on every run. They
 * depend on the order in which the cases are built.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "images/webp_codec.hpp"

namespace {

using Pixels = std::vector<std::uint8_t>;

// Every generated picture has this size: 6144 pixels.
constexpr std::uint32_t kWidth = 96;
constexpr std::uint32_t kHeight = 64;

// The buffer is row-major with x running fastest and the channel innermost, so byte (y × 96 + x) ×
// 3 + c holds channel c of pixel (x, y).
Pixels rgb(const std::function<std::uint8_t(std::uint32_t x, std::uint32_t y, unsigned channel)>& sample) {
    Pixels p;
    for (std::uint32_t y = 0; y < kHeight; ++y) {
        for (std::uint32_t x = 0; x < kWidth; ++x) {
            for (unsigned c = 0; c < 3; ++c) p.push_back(sample(x, y, c));
        }
    }
    return p;
}

// Only method and quality are compared.
bool same_settings(dib::WebpEncoderSettings a, dib::WebpEncoderSettings b) {
    return a.method == b.method && a.quality == b.quality;
}

// Each kind of picture gets its settings, and its file decodes to the very
// same pixels.
TEST(StorageEncoder, ChoosesBySortOfPictureAndStaysExact) {
    // Seed 5 fixes both the noise table and the random cases. Adding or reordering draws changes
    // every later picture.
    std::mt19937 random(5);
    std::vector<std::uint8_t> noise(kWidth * kHeight);
    // Noise values run from 0 to 12.
    for (auto& n : noise) n = static_cast<std::uint8_t>(random() % 13);
    struct Case {
        const char* name;
        Pixels pixels;
        dib::WebpEncoderSettings expected;
    };
    const Case cases[] = {
        {"sensor noise over a smooth photograph",
         rgb([&](std::uint32_t x, std::uint32_t y, unsigned c) {
             // A ramp rising with x, y and the channel, plus noise of 0 to 12 on each byte.
             return static_cast<std::uint8_t>(60 + x + y + c * 20 + random() % 13);
         }),
         dib::kNoisyPhotoEncoder},
        {"dark strokes on a white ground, one column in sixteen",
         rgb([](std::uint32_t x, std::uint32_t, unsigned) { return static_cast<std::uint8_t>(x % 16 == 3 ? 20 : 255); }),
         dib::kFlatTextEncoder},
        {"a sparse terminal: light strokes on a dark ground in one column of fifty",
         rgb([](std::uint32_t x, std::uint32_t, unsigned) { return static_cast<std::uint8_t>(x % 50 == 3 ? 200 : 30); }),
         dib::kFlatTextEncoder},
        {"a photograph whose sky repeats a pixel in six: too many repeats for the low-effort coder",
         rgb([&](std::uint32_t x, std::uint32_t y, unsigned c) {
             // Where x % 6 == 1, the index steps back by one, so that pixel repeats its left
             // neighbour's noise. At y = 0, x = 1 reads noise[0], just as x = 0 does.
             return static_cast<std::uint8_t>(60 + c * 20 + noise[(y * kWidth + x - (x % 6 == 1)) % noise.size()]);
         }),
         dib::kDetailedPictureEncoder},
        {"pixel art: every neighbour far apart",
         rgb([&](std::uint32_t, std::uint32_t, unsigned) { return static_cast<std::uint8_t>(random()); }),
         dib::kDetailedPictureEncoder},
        {"a smooth picture with fine detail in one column of eight",
         rgb([](std::uint32_t x, std::uint32_t y, unsigned c) {
             // x / 3 makes runs of three equal pixels, and every eighth column (x % 8 == 5) is
             // raised by 6.
             return static_cast<std::uint8_t>(x / 3 + y + c + (x % 8 == 5 ? 6 : 0));
         }),
         dib::kDetailedPictureEncoder},
        {"one colour but for a short line",
         rgb([](std::uint32_t x, std::uint32_t y, unsigned) { return static_cast<std::uint8_t>(y == 9 && x < 9 ? 0 : 99); }),
         dib::kPlainPictureEncoder},
        {"a horizontal ramp: repeats without edges",
         rgb([](std::uint32_t x, std::uint32_t, unsigned c) { return static_cast<std::uint8_t>(x / 8 + c); }),
         dib::kSmoothPictureEncoder},
        {"a diagonal gradient: steps of one",
         rgb([](std::uint32_t x, std::uint32_t y, unsigned c) { return static_cast<std::uint8_t>(x + y * 2 + c); }),
         dib::kSmoothPictureEncoder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto chosen = dib::storage_encoder_for(c.pixels, 3);
        EXPECT_TRUE(same_settings(chosen, c.expected)) << "method " << chosen.method << ", quality " << chosen.quality;
        // The round trip is checked whatever settings were chosen for the picture.
        const auto file = dib::encode_webp_lossless(c.pixels, kWidth, kHeight, 3);
        ASSERT_TRUE(file);
        const auto decoded = dib::decode_webp(*file);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->pixels, c.pixels);
    }
    // A single pixel counts as a smooth picture.
    EXPECT_TRUE(same_settings(dib::storage_encoder_for(Pixels{1, 2, 3}, 3), dib::kSmoothPictureEncoder));
}

}  // namespace
