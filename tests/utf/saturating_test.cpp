/*
 * Checks that utf::saturating_add and utf::saturating_mul, for both uint32_t and uint64_t, return
 * the type's largest value where the true result would not fit, instead of wrapping, and return
 * the exact result otherwise.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "utf/saturating.hpp"

namespace {

constexpr uint64_t kMax64 = std::numeric_limits<uint64_t>::max();
constexpr uint32_t kMax32 = std::numeric_limits<uint32_t>::max();

TEST(Saturating, SumsStopAtTheLargestValue) {
    // 2^63 + 2^63 is 2^64, which would wrap to 0.
    EXPECT_EQ(utf::saturating_add(uint64_t{1} << 63, uint64_t{1} << 63), kMax64);
    EXPECT_EQ(utf::saturating_add(kMax64 - 1, uint64_t{1}), kMax64);
    EXPECT_EQ(utf::saturating_add(kMax64 - 1, uint64_t{5}), kMax64);
    EXPECT_EQ(utf::saturating_add(kMax64, uint64_t{0}), kMax64);
    EXPECT_EQ(utf::saturating_add(uint64_t{2}, uint64_t{3}), 5u);
    EXPECT_EQ(utf::saturating_add(kMax32, uint32_t{1}), kMax32);
    EXPECT_EQ(utf::saturating_add(kMax32 - 1, uint32_t{1}), kMax32);
}

TEST(Saturating, ProductsStopAtTheLargestValue) {
    EXPECT_EQ(utf::saturating_mul(uint32_t{65536}, uint32_t{65536}), kMax32);
    // 65535 × 65537 is exactly 2^32 − 1, so this product fits and needs no clamping.
    EXPECT_EQ(utf::saturating_mul(uint32_t{65535}, uint32_t{65537}), kMax32);  // exactly the largest value
    EXPECT_EQ(utf::saturating_mul(kMax32, uint32_t{0}), 0u);
    EXPECT_EQ(utf::saturating_mul(uint32_t{0}, kMax32), 0u);
    // 2^32 × 2^32 is 2^64, one past the uint64_t range.
    EXPECT_EQ(utf::saturating_mul(uint64_t{1} << 32, uint64_t{1} << 32), kMax64);
    EXPECT_EQ(utf::saturating_mul(uint64_t{6}, uint64_t{7}), 42u);
}

}  // namespace
