/*
 * Checks the size arithmetic used for thumbnails and stored pictures. thumbnail_size scales a
 * picture so that its larger side becomes n. fit_to_box only ever shrinks a picture into a box.
 * scale_side rounds and clamps a single side. Each table row runs under a SCOPED_TRACE naming its
 * source and target, so a failing row can be found.
 */
#include <gtest/gtest.h>

#include "images/fit_size.hpp"

namespace {

using dib::PictureSize;

// A picture whose larger side is already at most n keeps its size. Otherwise the larger side
// becomes n and the other is scaled by n over the larger side: 129 × 40 gives 40 × 128 / 129 =
// 39.69, which rounds to 40. When n is zero or negative, the result is 1 × 1.
TEST(ThumbnailSize, ScalesTheLargerSideToExactlyN) {
    struct Case {
        PictureSize source;
        std::int64_t n;
        PictureSize expected;
    };
    // The 4294967295 row checks that the top of the 32-bit range still lands on exactly 128 × 128.
    const Case cases[] = {
        {{128, 40}, 128, {128, 40}},            // not larger: kept
        {{129, 40}, 128, {128, 40}},            // 39.69 rounds up
        {{256, 255}, 128, {128, 128}},          // 127.5: halves away from zero
        {{255, 256}, 128, {128, 128}},
        {{1000, 3}, 128, {128, 1}},             // 0.38 raised to 1
        {{3, 1000}, 128, {1, 128}},
        {{20000, 1}, 128, {128, 1}},
        {{4294967295u, 4294967295u}, 128, {128, 128}},
        {{300, 200}, 0, {1, 1}},                // nothing smaller than 1 × 1
        {{300, 200}, -5, {1, 1}},
        {{40, 20}, 16, {16, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.width << "x" << c.source.height << " into " << c.n);
        EXPECT_EQ(dib::thumbnail_size(c.source, c.n), c.expected);
    }
}

// The factor is the smaller of box width over width and box height over height, never above 1. For
// 1920 × 1080 into 300 × 300 the factor is 0.15625, so the height is 168.75 and rounds to 169. A
// zero side in the box collapses the result to 1 × 1.
TEST(FitToBox, ShrinksOnlyAndKeepsTheAspectUpToRounding) {
    struct Case {
        PictureSize source;
        PictureSize box;
        PictureSize expected;
    };
    const Case cases[] = {
        {{1920, 1080}, {300, 300}, {300, 169}},  // 168.75
        {{100, 50}, {300, 300}, {100, 50}},      // never enlarged
        {{128, 40}, {64, 64}, {64, 20}},
        {{500, 500}, {0, 0}, {1, 1}},
        {{500, 500}, {0, 300}, {1, 1}},
        {{1, 1}, {0, 0}, {1, 1}},
        {{10000, 1}, {100, 100}, {100, 1}},
        {{1, 10000}, {100, 100}, {1, 100}},
        {{4294967295u, 2}, {4294967295u, 4294967295u}, {4294967295u, 2}},
        {{3, 3}, {2, 2}, {2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.width << "x" << c.source.height << " into " << c.box.width << "x"
                                        << c.box.height);
        EXPECT_EQ(dib::fit_to_box(c.source, c.box), c.expected);
    }
}

// Halves round away from zero. The result never falls below 1 or rises above the 32-bit maximum,
// so a zero or NaN factor gives 1.
TEST(ScaleSide, RoundsHalvesAwayFromZeroAndClamps) {
    EXPECT_EQ(dib::scale_side(3, 0.5), 2u);  // 1.5
    EXPECT_EQ(dib::scale_side(5, 0.5), 3u);  // 2.5, not banker's 2
    // 2 × 4294967295 does not fit in 32 bits, so it is clamped to the maximum.
    EXPECT_EQ(dib::scale_side(4294967295u, 2.0), 4294967295u);
    EXPECT_EQ(dib::scale_side(7, 0.0), 1u);
    EXPECT_EQ(dib::scale_side(7, std::numeric_limits<double>::quiet_NaN()), 1u);
}

}  // namespace
