#include <gtest/gtest.h>

#include <thread>

#include "images/webp_codec.hpp"

namespace {

// The codec sets its routines up on first use; several threads starting at
// once must each get a correct round trip.
TEST(WebpCodec, ThreadsThatAreItsFirstUsersRoundTrip) {
    constexpr int kThreads = 8;
    std::vector<int> good(kThreads, 0);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([t, &good] {
                const unsigned channels = t % 2 ? 4 : 3;
                std::vector<std::uint8_t> pixels(64 * 48 * channels);
                for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * (t + 3) ^ i >> 5);
                const auto file = dib::encode_webp_lossless(pixels, 64, 48, channels);
                if (!file) return;
                const auto decoded = dib::decode_webp(*file);
                good[t] = decoded && decoded->pixels == pixels;
            });
        }
    }
    EXPECT_EQ(good, std::vector<int>(kThreads, 1));
}

}  // namespace
