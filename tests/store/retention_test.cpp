/*
 * Checks how history settings turn into a retention limit and how trimming cuts the history down
 * to it. `history` builds a setting set from five numbers, and `numbered` builds entries whose ids
 * follow their positions.
 */
#include <gtest/gtest.h>

#include "store/retention.hpp"
#include "store_test_helpers.hpp"

namespace {

using store::retention_limit;

config::HistoryConfig history(uint32_t max, bool grouped, uint32_t visible = 0, uint32_t folders = 0,
                              uint32_t per_folder = 0) {
    config::HistoryConfig h;
    h.max = max;
    h.grouping.enabled = grouped;
    h.grouping.visible_items = visible;
    h.grouping.folders = folders;
    h.grouping.items_per_folder = per_folder;
    return h;
}

TEST(Retention, Limit) {
    struct Case {
        const char* name;
        config::HistoryConfig settings;
        uint32_t limit;
    };
    // Worked cases: grouping gives 10 visible + 5 folders × 10 per folder = 60 and ignores max. A
    // product or sum beyond uint32_t stays at 4294967295. Zero means no limit.
    const Case cases[] = {
        {"max without grouping", history(30, false, 10, 5, 10), 30},
        {"grouping ignores max", history(3, true, 10, 5, 10), 60},
        {"product saturates", history(3, true, 0, 4294967295u, 2), 4294967295u},
        {"sum saturates", history(3, true, 4294967295u, 1, 1), 4294967295u},
        {"no limit", history(0, false), 0},
        {"grouping with nothing is no limit", history(30, true, 0, 0, 0), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(retention_limit(c.settings), c.limit);
    }
}

// Entry i gets store_test::id(i), so position and id can be compared directly.
std::deque<store::HistoryEntry> numbered(size_t count) {
    std::deque<store::HistoryEntry> out;
    for (size_t i = 0; i < count; ++i) out.push_back({store_test::item_meta(static_cast<uint8_t>(i))});
    return out;
}

TEST(Retention, TrimTakesTheOldestOffTheBack) {
    auto entries = numbered(35);
    // With 35 entries and a limit of 30, positions 0 to 29 stay in place. The five cut entries
    // come back starting from the very end: ids 34, 33, 32, 31, 30.
    const auto removed = store::trim_history(entries, history(30, false));
    ASSERT_EQ(entries.size(), 30u);
    for (size_t i = 0; i < 30; ++i) EXPECT_EQ(entries[i].meta.id, store_test::id(static_cast<uint8_t>(i)));
    ASSERT_EQ(removed.size(), 5u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(removed[i].meta.id, store_test::id(static_cast<uint8_t>(34 - i)));
}

TEST(Retention, NothingToTrim) {
    // A limit of 0 means unlimited, and a limit equal to or above the entry count trims nothing.
    for (const auto& settings : {history(0, false), history(35, false), history(40, false)}) {
        auto entries = numbered(35);
        EXPECT_TRUE(store::trim_history(entries, settings).empty());
        EXPECT_EQ(entries.size(), 35u);
    }
}

}  // namespace
