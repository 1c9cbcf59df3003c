/*
 * Tests size_text and over_limit_detail. size_text prints counts below 1024 as whole bytes and
 * larger ones with one decimal in KB, MB or TB, never going past an optional largest unit.
 * over_limit_detail builds the message for a copy whose total exceeds the limit.
 */
#include "clipboard/size_text.hpp"

#include <gtest/gtest.h>

namespace {

TEST(SizeText, UnitsAndRounding) {
    struct Case {
        uint64_t bytes;
        std::string text;
    };
    // Each unit step is 1024, and the unit is picked before rounding. So 1048575 bytes, 1023.999
    // KB, rounds to 1024.0 KB rather than moving up to MB. UINT64_MAX is 2^64 bytes, shown as 2^24
    // TB.
    const Case cases[] = {
        {0, "0 バイト"},
        {1023, "1023 バイト"},
        {1024, "1.0 KB"},
        {1280, "1.2 KB"},  // 1.25: the tie goes to the even digit
        {1536, "1.5 KB"},
        {1792, "1.8 KB"},  // 1.75 goes up to the even digit
        {1048575, "1024.0 KB"},  // just under 1 MB rounds up in its own unit
        {1048576, "1.0 MB"},
        {268435456, "256.0 MB"},
        {uint64_t{1} << 40, "1.0 TB"},
        {uint64_t{1} << 50, "1024.0 TB"},
        {UINT64_MAX, "16777216.0 TB"},
    };
    for (const auto& c : cases) EXPECT_EQ(clipboard::size_text(c.bytes), c.text) << c.bytes;
}

TEST(SizeText, StopsAtTheLargestUnitAskedFor) {
    // With MB as the cap, 3 << 30 bytes is 3072 MB. Counts below 1024 stay in bytes whatever the
    // cap.
    EXPECT_EQ(clipboard::size_text(uint64_t{3} << 30, clipboard::LargestUnit::MB), "3072.0 MB");
    EXPECT_EQ(clipboard::size_text(uint64_t{1} << 20, clipboard::LargestUnit::KB), "1024.0 KB");
    EXPECT_EQ(clipboard::size_text(1023, clipboard::LargestUnit::KB), "1023 バイト");
}

TEST(SizeText, OverLimitDetail) {
    // The message gives the total both rounded and exact, then the limit, then where in the
    // settings the limit can be changed.
    EXPECT_EQ(clipboard::over_limit_detail(1025, 1024),
              "コピーした内容の大きさの合計（1.0 KB、1025 バイト）が上限（1.0 KB）を超えたため、取り込みませんでした。\n"
              "上限は、設定画面の「形式フィルタ」の「コピーの合計の上限」で変えられます。");
}

}  // namespace
