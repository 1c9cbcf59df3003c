/*
 * Tests group_history. It keeps the newest visible_items entries outside any group and splits the
 * next ones into at most `folders` groups of items_per_folder each. Each group is labelled from
 * folder_name_format with its 1-based first and last positions.
 */
#include <gtest/gtest.h>

#include "store/grouping.hpp"

namespace {

using store::group_history;
using store::HistoryGroup;

// Builds an enabled grouping setup. The default format places %1 and %2 on either side of the
// separator that the expected labels show.
config::HistoryGroupingConfig grouping(uint32_t visible, uint32_t folders, uint32_t per_folder,
                                       std::string format = "%1\xE3\x80\x9C%2") {
    config::HistoryGroupingConfig g;
    g.enabled = true;
    g.visible_items = visible;
    g.folders = folders;
    g.items_per_folder = per_folder;
    g.folder_name_format = std::move(format);
    return g;
}

TEST(Grouping, BoundariesAndRanges) {
    struct Case {
        const char* name;
        uint64_t entries;
        config::HistoryGroupingConfig settings;
        uint64_t visible;
        std::vector<HistoryGroup> groups;
    };
    // A group covers the half-open range of positions from begin to end, but its label always
    // shows the full range. So with 25 entries the second group spans 20 to 25 while its label
    // reads 21 to 30, and entries past the last group appear nowhere.
    const Case cases[] = {
        {"no entries", 0, grouping(10, 5, 10), 0, {}},
        {"exactly the visible ones", 10, grouping(10, 5, 10), 10, {}},
        {"fewer than the visible ones", 3, grouping(10, 5, 10), 3, {}},
        {"one past the visible ones", 11, grouping(10, 5, 10), 10, {{"11〜20", 10, 11}}},
        {"last group not full shows its full range", 25, grouping(10, 5, 10), 10,
         {{"11〜20", 10, 20}, {"21〜30", 20, 25}}},
        {"groups exactly full", 30, grouping(10, 2, 10), 10, {{"11〜20", 10, 20}, {"21〜30", 20, 30}}},
        {"entries beyond the last group belong to none", 100, grouping(10, 2, 10), 10,
         {{"11〜20", 10, 20}, {"21〜30", 20, 30}}},
        {"no visible items: the first group starts at the newest", 4, grouping(0, 3, 2), 0,
         {{"1〜2", 0, 2}, {"3〜4", 2, 4}}},
        {"items_per_folder 0: no groups", 50, grouping(10, 5, 0), 10, {}},
        {"folders 0: no groups", 50, grouping(10, 0, 10), 10, {}},
        {"largest settings do not overflow", 4294967297ULL, grouping(4294967295u, 4294967295u, 4294967295u), 4294967295u,
         {{"4294967296〜8589934590", 4294967295ULL, 4294967297ULL}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In the largest case the label's end is 4294967295 + 4294967295 = 8589934590, which needs
        // 64-bit arithmetic.
        const auto result = group_history(c.entries, c.settings);
        EXPECT_EQ(result.visible, c.visible);
        EXPECT_EQ(result.groups, c.groups);
    }
}

TEST(Grouping, Labels) {
    struct Case {
        const char* name;
        std::string format;
        std::string label;  // of the group covering 11 to 20
    };
    // A percent followed by 1 or 2 becomes that number, and %% gives one percent. A percent before
    // anything else is dropped along with the next character, all of its bytes when it is
    // multi-byte. An empty format falls back to the two numbers joined by a spaced hyphen.
    const Case cases[] = {
        {"default", "%1\xE3\x80\x9C%2", "11〜20"},
        {"empty format", "", "11 - 20"},
        {"one space", " ", " "},
        {"no placeholders", "old", "old"},
        {"lone percent", "%", ""},
        {"percent and another digit", "%3", ""},
        {"trailing percent", "a%1%", "a11"},
        {"double percent then 1", "%%1", "%1"},
        {"percent before a non-ASCII character drops it whole", "%\xE3\x80\x9Cx%2", "x20"},
        {"repeated placeholders", "%2-%1-%1", "20-11-11"},
        {"Japanese around", "履歴 %1 から %2", "履歴 11 から 20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = group_history(20, grouping(10, 1, 10, c.format));
        ASSERT_EQ(result.groups.size(), 1u);
        EXPECT_EQ(result.groups[0].label, c.label);
    }
}

}  // namespace
