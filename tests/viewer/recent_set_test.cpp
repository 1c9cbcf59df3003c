/*
 * Checks a set bounded by its capacity: each use makes a key the most recent and returns the keys
 * that no longer fit, while erase and clear make room. Nothing else is shown here.
 */
#include "viewer/recent_set.hpp"

#include <gtest/gtest.h>

namespace {

using viewer::RecentSet;

TEST(RecentSet, TheKeysUsedLongestAgoFallOutBeyondTheCapacity) {
    RecentSet<int> set(3);
    for (int key : {1, 2, 3}) EXPECT_TRUE(set.use(key).empty());
    EXPECT_TRUE(set.use(1).empty()) << "used again: first, nothing falls out";
    // After 1 is used again the order runs 2, 3, 1, so 4 pushes out 2 and then 5 pushes out 3.
    EXPECT_EQ(set.use(4), std::vector<int>{2});
    EXPECT_EQ(set.use(5), std::vector<int>{3});
    EXPECT_EQ(set.size(), 3u);
    for (int key : {1, 4, 5}) EXPECT_TRUE(set.contains(key)) << key;

    set.erase(4);
    set.erase(9);  // not held: nothing happens
    EXPECT_TRUE(set.use(6).empty()) << "the erased key made room";
    EXPECT_EQ(set.use(7), std::vector<int>{1});
    set.clear();
    EXPECT_EQ(set.size(), 0u);
    EXPECT_FALSE(set.contains(5));
}

TEST(RecentSet, ACapacityOfZeroHoldsNothing) {
    RecentSet<int> set(0);
    EXPECT_EQ(set.use(1), std::vector<int>{1});
    EXPECT_FALSE(set.contains(1));
}

}  // namespace
