/*
 * Checks ui::scale and ui::scale_bias32 against a table, and ui::unscale back to 96-DPI units.
 */
#include <gtest/gtest.h>

#include "ui/dpi_scale.hpp"

namespace {

TEST(DpiScale, ScalesWithEitherBiasAndBack) {
    struct Case {
        std::int32_t n;
        std::uint32_t dpi;
        std::int32_t scaled, scaled_bias32;
    };
    // The two functions part only where the result has a half: 9 at 144 is 13.5 and 1 at 144 is
    // 1.5, where scale gives the larger value and scale_bias32 the smaller. 16 at 188 is 31.33,
    // which gives 31 in both.
    const Case cases[] = {
        {16, 96, 16, 16},   {16, 144, 24, 24},  {16, 192, 32, 32}, {16, 188, 31, 31},
        {9, 144, 14, 13},   {4, 144, 6, 6},     {6, 144, 9, 9},    {1, 144, 2, 1},
        {32, 120, 40, 40},  {32, 144, 48, 48},  {400, 144, 600, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " at " << c.dpi);
        EXPECT_EQ(ui::scale(c.n, c.dpi), c.scaled);
        EXPECT_EQ(ui::scale_bias32(c.n, c.dpi), c.scaled_bias32);
    }
    EXPECT_EQ(ui::unscale(600, 144), 400);
    EXPECT_EQ(ui::unscale(451, 144), 301);  // 300.67 rounds to the nearest
    EXPECT_EQ(ui::unscale(37, 0), 3552);  // a DPI of 0 counts as 1
}

}  // namespace
