/*
 * Checks dib::downscale_box, which maps interleaved source pixels (sw x sh, channels bytes each)
 * onto tw x th. Each target pixel is the average, rounded down, of the source pixels it covers,
 * and every channel including alpha is treated alike. A source whose byte count does not match its
 * size is refused with an exception.
 */
#include <gtest/gtest.h>

#include "images/box_filter.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(DownscaleBox, AveragesCoveredPixelsRoundingDown) {
    struct Case {
        const char* name;
        Bytes source;
        std::uint32_t sw, sh;
        unsigned channels;
        std::uint32_t tw, th;
        Bytes expected;
    };
    // Worked numbers: 3 to 2 columns gives target 1 the columns 1 and 2, so (0 + 255) / 2 = 127.
    // 2x2 to 1x1 gives (0 + 10 + 20 + 31) / 4 = 15. 3 rows to 2 gives (20 + 41) / 2 = 30. A zero
    // target dimension gives no bytes at all.
    const Case cases[] = {
        {"3x1 to 2x1: column 0, then columns 1 and 2", {9, 9, 9, 0, 0, 0, 255, 255, 255}, 3, 1, 3, 2, 1,
         {9, 9, 9, 127, 127, 127}},
        {"alpha averaged like colour, no premultiplication", {255, 0, 0, 0, 0, 0, 255, 255}, 2, 1, 4, 1, 1,
         {127, 0, 127, 127}},
        {"2x2 to 1x1", {0, 0, 0, 10, 10, 10, 20, 20, 20, 31, 31, 31}, 2, 2, 3, 1, 1, {15, 15, 15}},
        {"enlarging picks one source pixel each", {1, 2, 3, 4, 5, 6}, 2, 1, 3, 4, 1, {1, 2, 3, 1, 2, 3, 4, 5, 6, 4, 5, 6}},
        {"same size copies", {1, 2, 3, 4}, 1, 1, 4, 1, 1, {1, 2, 3, 4}},
        {"3 rows to 2", {10, 10, 10, 20, 20, 20, 41, 41, 41}, 1, 3, 3, 1, 2, {10, 10, 10, 30, 30, 30}},
        {"empty target", {1, 2, 3}, 1, 1, 3, 0, 5, {}},
    };
    for (const auto& c : cases) {
        // The case name tags any failure.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dib::downscale_box(c.source, c.sw, c.sh, c.channels, c.tw, c.th), c.expected);
    }
}

TEST(DownscaleBox, RefusesASourceThatDoesNotMatchItsSize) {
    // 2 x 2 x 3 needs 12 bytes, and 2 x 1 x 2 needs 4, so both a short source and a long one are
    // refused.
    EXPECT_THROW(dib::downscale_box(Bytes(11), 2, 2, 3, 1, 1), std::invalid_argument);
    EXPECT_THROW(dib::downscale_box(Bytes(8), 2, 1, 2, 1, 1), std::invalid_argument);
}

}  // namespace
