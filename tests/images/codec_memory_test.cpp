#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "images/codec_memory.hpp"
#include "images/webp_codec.hpp"

namespace {

using dib::KeptCodecMemory;

constexpr std::size_t kLarge = std::size_t{1} << 20;

struct CodecMemory : ::testing::Test {
    void SetUp() override { dib::release_kept_codec_memory(); }
    void TearDown() override { dib::release_kept_codec_memory(); }
};

TEST_F(CodecMemory, LargeBlocksAreKeptAndHandedOutAgainZeroedWhenAskedFor) {
    auto* block = static_cast<std::uint8_t*>(dib::codec_allocate(kLarge));
    ASSERT_NE(block, nullptr);
    std::memset(block, 0xAB, kLarge);
    dib::codec_free(block);
    EXPECT_EQ(dib::kept_codec_memory(), (KeptCodecMemory{1, kLarge}));

    // A slightly smaller request gets the same block, cleared by calloc's kin.
    auto* again = static_cast<std::uint8_t*>(dib::codec_allocate_zeroed(kLarge / 4 * 3, 1));
    EXPECT_EQ(again, block);
    EXPECT_EQ(dib::kept_codec_memory(), (KeptCodecMemory{0, 0}));
    EXPECT_EQ(std::count(again, again + kLarge / 4 * 3, 0), static_cast<std::ptrdiff_t>(kLarge / 4 * 3));
    dib::codec_free(again);

    dib::release_kept_codec_memory();
    EXPECT_EQ(dib::kept_codec_memory(), (KeptCodecMemory{0, 0}));
}

TEST_F(CodecMemory, SmallBlocksAndTooLargeKeptBlocksAreNotUsed) {
    void* small = dib::codec_allocate(dib::kKeptBlockMinimum - 1);
    dib::codec_free(small);
    EXPECT_EQ(dib::kept_codec_memory(), (KeptCodecMemory{0, 0}));

    // A kept block more than twice the request stays kept for a larger one.
    void* large = dib::codec_allocate(kLarge);
    dib::codec_free(large);
    void* half = dib::codec_allocate(kLarge / 2 - 1);
    EXPECT_NE(half, large);
    EXPECT_EQ(dib::kept_codec_memory(), (KeptCodecMemory{1, kLarge}));
    dib::codec_free(half);
}

TEST_F(CodecMemory, KeepsNoMoreThanItsLimitLettingTheOldestGo) {
    const std::size_t quarter = dib::kKeptMemoryLimit / 4;
    std::vector<void*> blocks;
    for (int i = 0; i < 5; ++i) blocks.push_back(dib::codec_allocate(quarter));
    for (void* b : blocks) dib::codec_free(b);
    EXPECT_EQ(dib::kept_codec_memory(), (KeptCodecMemory{4, dib::kKeptMemoryLimit}));
    // The first one freed went; the others are handed out again.
    void* reused = dib::codec_allocate(quarter);
    EXPECT_NE(std::find(blocks.begin() + 1, blocks.end(), reused), blocks.end());
    dib::codec_free(reused);

    void* huge = dib::codec_allocate(dib::kKeptMemoryLimit + 1);
    ASSERT_NE(huge, nullptr);
    dib::codec_free(huge);
    EXPECT_EQ(dib::kept_codec_memory().bytes, dib::kKeptMemoryLimit);
}

TEST_F(CodecMemory, PreparingMakesTheLastReleasedBlocksReadyAgainOnlyWhenNothingIsKept) {
    void* one = dib::codec_allocate(kLarge);
    void* two = dib::codec_allocate(2 * kLarge);
    dib::codec_free(one);
    dib::codec_free(two);
    const KeptCodecMemory before = dib::kept_codec_memory();
    ASSERT_EQ(before, (KeptCodecMemory{2, 3 * kLarge}));
    dib::release_kept_codec_memory();
    dib::release_kept_codec_memory();  // an idle step with nothing kept forgets nothing
    dib::prepare_codec_memory();
    EXPECT_EQ(dib::kept_codec_memory(), before);

    // Blocks at hand: nothing more is made.
    dib::prepare_codec_memory();
    EXPECT_EQ(dib::kept_codec_memory(), before);
    // A prepared block serves the codec like any kept one.
    void* again = dib::codec_allocate(2 * kLarge - 16);
    EXPECT_EQ(dib::kept_codec_memory(), (KeptCodecMemory{1, kLarge}));
    dib::codec_free(again);
}

// The bytes a preparation asked the system to bring in, and whether it may.
std::size_t brought_in = 0;
bool system_brings_in = true;

TEST_F(CodecMemory, PreparingBringsPagesInUntilItsMomentEnds) {
    void* block = dib::codec_allocate(3 * kLarge);
    dib::codec_free(block);
    dib::release_kept_codec_memory();
    constexpr dib::BringPagesIn bring = [](void*, std::size_t bytes) noexcept {
        brought_in += bytes;
        return system_brings_in;
    };
    using Clock = std::chrono::steady_clock;

    // A moment that is over already makes nothing ready: the encode waits for none of it.
    brought_in = 0;
    dib::prepare_codec_memory(Clock::now(), bring);
    EXPECT_EQ(dib::kept_codec_memory(), (KeptCodecMemory{0, 0}));
    EXPECT_EQ(brought_in, 0u);

    // Pages the system will not bring in are touched in; either way the block is ready.
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused);
        system_brings_in = !refused;
        brought_in = 0;
        dib::prepare_codec_memory(Clock::now() + std::chrono::minutes(1), bring);
        EXPECT_EQ(dib::kept_codec_memory(), (KeptCodecMemory{1, 3 * kLarge}));
        EXPECT_EQ(brought_in, 3 * kLarge);
        dib::release_kept_codec_memory();
    }
    system_brings_in = true;
}

TEST_F(CodecMemory, ReallocationKeepsTheBytesAndRefusesWhatCannotBe) {
    auto* block = static_cast<char*>(dib::codec_reallocate(nullptr, 16));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "fifteen letters", 16);
    EXPECT_EQ(dib::codec_reallocate(block, 8), block);  // shrinking stays in place
    block = static_cast<char*>(dib::codec_reallocate(block, kLarge));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::memcmp(block, "fifteen ", 8), 0);
    dib::codec_free(block);

    EXPECT_EQ(dib::codec_allocate(SIZE_MAX - 8), nullptr);
    EXPECT_EQ(dib::codec_allocate_zeroed(SIZE_MAX / 2, 3), nullptr);
    dib::codec_free(nullptr);
}

#ifdef _WIN32
// The Windows build links the codec with its allocation renamed to the
// functions above: what an encode frees is kept, and the next encode of the
// same picture takes it again instead of growing what is kept.
TEST_F(CodecMemory, TheCodecsLargeBlocksAreKeptBetweenEncodes) {
    constexpr std::uint32_t width = 640, height = 480;
    std::vector<std::uint8_t> pixels(width * height * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7 ^ i >> 9);
    ASSERT_TRUE(dib::encode_webp_lossless(pixels, width, height, 3));
    const KeptCodecMemory after_first = dib::kept_codec_memory();
    EXPECT_GT(after_first.bytes, pixels.size());
    ASSERT_TRUE(dib::encode_webp_lossless(pixels, width, height, 3));
    EXPECT_EQ(dib::kept_codec_memory(), after_first);
}
#endif

}  // namespace
