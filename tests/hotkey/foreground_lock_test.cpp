/*
 * with_foreground_lock_off reads the foreground lock time-out, writes 0, runs the action, writes
 * the value it read back, and returns the action's result. When the read fails it writes nothing
 * but still runs the action.
 */
#include "hotkey/foreground_lock.hpp"

#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace hotkey;

struct FakeTimeout : ForegroundLockTimeout {
    std::optional<uint32_t> value;
    std::vector<uint32_t> writes;
    std::optional<uint32_t> read() override { return value; }
    void write(uint32_t ms) override { writes.push_back(ms); }
};

TEST(ForegroundLock, OffAroundTheSwitchAndBackToTheValueRead) {
    FakeTimeout timeout;
    timeout.value = 200000;
    std::vector<uint32_t> writes_during;
    // Copying the writes from inside the action shows the 0 was already in place while it ran.
    EXPECT_TRUE(with_foreground_lock_off(timeout, [&] { return writes_during = timeout.writes, true; }));
    EXPECT_EQ(writes_during, (std::vector<uint32_t>{0}));
    EXPECT_EQ(timeout.writes, (std::vector<uint32_t>{0, 200000}));
}

TEST(ForegroundLock, AnUnreadableTimeOutIsLeftAlone) {
    FakeTimeout timeout;
    bool called = false;
    EXPECT_FALSE(with_foreground_lock_off(timeout, [&] { return called = true, false; }));
    EXPECT_TRUE(called);
    EXPECT_TRUE(timeout.writes.empty());  // never "restored" to 0
}

}  // namespace
