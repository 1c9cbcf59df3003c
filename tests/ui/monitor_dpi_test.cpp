#include "ui/monitor_dpi.hpp"

#include <gtest/gtest.h>

namespace {

TEST(MonitorDpi, PointsOnAndFarOffTheScreenHaveTheirMonitorsDpi) {
    // One monitor, or Wine: every monitor has the system's DPI.
    EXPECT_EQ(ui::dpi_at_point({0, 0}), ::GetDpiForSystem());
    // Far outside every monitor the nearest one answers.
    EXPECT_GE(ui::dpi_at_point({-100000, -100000}), 96u);
}

}  // namespace
