/*
 * Tests the pure rules a capture applies before it stores anything. format_rule picks the filter
 * row for a format name; fits_format_limit and over_total_limit judge sizes; window_filters_match
 * decides whether the source window is ignored; quiet_period turns a millisecond setting into a
 * duration; take_overlapping removes a duplicate from the history. None of them touches the
 * clipboard or the store.
 */
#include "clipboard/capture_rules.hpp"

#include <limits>

#include <gtest/gtest.h>

namespace {

using clipboard::format_rule;
using config::FilterAction;

// Rows are searched from the top and names are compared exactly, case included. A name with no row
// takes format_filter_default, with limit 0 and save false.
TEST(FormatRule, FirstRowWithTheExactNameDecides) {
    config::Config c;
    c.format_filter_default = FilterAction::Add;
    c.format_filters = {
        {"CF_UNICODETEXT", FilterAction::Add, true, 10},
        {"Custom", FilterAction::Ignore, true, 0},
        {"CF_UNICODETEXT", FilterAction::Ignore, false, 99},  // a repeated name does not count
    };
    struct Case {
        const char* name;
        bool add;
        uint64_t limit;
        bool save;
    };
    const Case cases[] = {
        {"CF_UNICODETEXT", true, 10, true},
        {"Custom", false, 0, true},
        {"cf_unicodetext", true, 0, false},  // no row: the default, no limit, never saved
        {"CF_DIB", true, 0, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const auto rule = format_rule(c, k.name);
        EXPECT_EQ(rule.add, k.add);
        EXPECT_EQ(rule.limit, k.limit);
        EXPECT_EQ(rule.save, k.save);
    }
    // Changing the default only affects names without a row; CF_DIB has none here.
    c.format_filter_default = FilterAction::Ignore;
    EXPECT_FALSE(format_rule(c, "CF_DIB").add);
}

TEST(CaptureLimits, SizesAgainstFormatAndTotalLimits) {
    // The first argument is the size and the second the limit. Zero bytes are refused even when
    // there is no limit.
    EXPECT_FALSE(clipboard::fits_format_limit(0, 0)) << "empty data is never taken";
    EXPECT_TRUE(clipboard::fits_format_limit(1, 0)) << "0 = no limit";
    EXPECT_TRUE(clipboard::fits_format_limit(100, 100)) << "equal to the limit is taken";
    EXPECT_FALSE(clipboard::fits_format_limit(101, 100));

    constexpr auto top = std::numeric_limits<uint64_t>::max();
    // The total check is strictly greater-than, and a limit of 0 switches it off even for the
    // largest size.
    EXPECT_FALSE(clipboard::over_total_limit(top, 0)) << "0 = no total limit";
    EXPECT_FALSE(clipboard::over_total_limit(100, 100));
    EXPECT_TRUE(clipboard::over_total_limit(101, 100));
}

// A row matches only when it ignores and has at least one non-empty field. The title is found as a
// case-sensitive substring, and the class must be equal in full, case included. When both fields
// are set, both must match.
TEST(WindowFilters, OnlyIgnoringRowsWithSomethingToCompareMatch) {
    struct Case {
        const char* name;
        config::WindowFilter row;
        bool matches;
    };
    // The window: title "秘密のメモ - Notepad", class "Notepad".
    const Case cases[] = {
        {"title part", {"メモ", "", true}, true},
        {"whole title and class", {"秘密のメモ - Notepad", "Notepad", true}, true},
        {"class alone", {"", "Notepad", true}, true},
        {"title differs in case", {"notepad", "", true}, false},
        {"class is a prefix only", {"", "Note", true}, false},
        {"class differs in case", {"", "notepad", true}, false},
        {"title matches, class does not", {"メモ", "Edit", true}, false},
        {"both empty", {"", "", true}, false},
        {"not ignoring", {"メモ", "Notepad", false}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const config::WindowFilter rows[] = {c.row};
        EXPECT_EQ(clipboard::window_filters_match("秘密のメモ - Notepad", "Notepad", rows), c.matches);
    }
    // The first row is empty and the second does not ignore, so neither matches; the third finds
    // "Note" inside the title, which shows any matching row is enough.
    const config::WindowFilter rows[] = {{"", "", true}, {"x", "", false}, {"Note", "", true}};
    EXPECT_TRUE(clipboard::window_filters_match("秘密のメモ - Notepad", "Notepad", rows)) << "any later row";
    EXPECT_FALSE(clipboard::window_filters_match("秘密のメモ - Notepad", "Notepad", {}));
}

TEST(QuietPeriod, ZeroBecomesOneMillisecondAndHugeValuesStaySchedulable) {
    using std::chrono::milliseconds;
    // 0 becomes 1 ms rather than zero.
    EXPECT_EQ(clipboard::quiet_period(0), milliseconds(1));
    EXPECT_EQ(clipboard::quiet_period(1000), milliseconds(1000));
    // Very large settings are clamped to the int32 maximum in milliseconds, so adding the period
    // to now() still gives a later time point.
    const auto longest = clipboard::quiet_period(std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(longest, milliseconds(std::numeric_limits<int32_t>::max()));
    EXPECT_GT(std::chrono::steady_clock::now() + longest, std::chrono::steady_clock::now());
}

// Builds a history newest first. Entry n gets n in id byte 15 and the given hash, so a removed
// entry can be named by that byte.
std::deque<store::HistoryEntry> history_of_hashes(std::initializer_list<uint64_t> hashes) {
    std::deque<store::HistoryEntry> history;
    uint8_t n = 0;
    for (uint64_t h : hashes) {
        store::HistoryEntry e;
        e.meta.id.bytes[15] = n++;
        e.meta.hash = h;
        history.push_back(std::move(e));
    }
    return history;
}

TEST(Overlap, RemovesAtMostOneOlderEntryWithTheSameHash) {
    using config::OverlapCheck;
    struct Case {
        const char* name;
        OverlapCheck check;
        uint64_t hash;
        std::optional<uint8_t> taken;  // the id byte of the removed entry
    };
    // History newest first: hashes 7, 5, 9, 5; entries numbered 0 to 3.
    const Case cases[] = {
        {"last: newest equal", OverlapCheck::Last, 7, 0},
        {"last: only the newest is compared", OverlapCheck::Last, 5, std::nullopt},
        {"all: the first equal from the front", OverlapCheck::All, 5, 1},
        {"all: an older one", OverlapCheck::All, 9, 2},
        {"all: none equal", OverlapCheck::All, 4, std::nullopt},
        {"none", OverlapCheck::None, 7, std::nullopt},
    };
    // Each case gets a fresh history of four, so one removal leaves three and none leaves four.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto history = history_of_hashes({7, 5, 9, 5});
        const auto taken = clipboard::take_overlapping(history, c.hash, c.check);
        ASSERT_EQ(taken.has_value(), c.taken.has_value());
        EXPECT_EQ(history.size(), c.taken ? 3u : 4u);
        if (taken) {
            EXPECT_EQ(taken->meta.id.bytes[15], *c.taken);
        }
    }
    // Two entries with hash 0 and a search for 0 still find nothing.
    auto zeros = history_of_hashes({0, 0});
    EXPECT_FALSE(clipboard::take_overlapping(zeros, 0, OverlapCheck::All)) << "a hash of 0 never matches";
    // An empty history returns nothing and does not touch front().
    std::deque<store::HistoryEntry> empty;
    EXPECT_FALSE(clipboard::take_overlapping(empty, 7, OverlapCheck::Last));
}

}  // namespace
