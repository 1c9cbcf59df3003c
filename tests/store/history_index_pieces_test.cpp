#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "store/history_index_pieces.hpp"
#include "store/index_text.hpp"
#include "store_test_helpers.hpp"

namespace {

using namespace store;
using store_test::id;

// Entries n and n + 10 share an id, as two entries of a damaged or
// hand-edited file may; everything else about them differs.
EntryMeta entry(uint8_t n) {
    EntryMeta meta;
    meta.id = id(n % 10);
    meta.modified = 1700000000.25 + n;
    meta.hash = 0x1000u + n;
    if (n % 2 == 0) meta.preview = "text \"" + std::to_string(n) + "\"\n次の行";
    if (n % 3 == 0) meta.title = "title " + std::to_string(n);
    meta.formats.push_back({"CF_UNICODETEXT", 13, id(n).text() + "_0.bin", 10u * n, std::nullopt});
    if (n % 4 == 0) meta.formats.push_back({"CF_DIB", 8, id(n).text() + "_1.webp", 4000, id(n).text() + "_1.thumb.webp"});
    return meta;
}

std::deque<HistoryEntry> history_of(const std::vector<uint8_t>& ns) {
    std::deque<HistoryEntry> history;
    for (const uint8_t n : ns) history.push_back(HistoryEntry{entry(n)});
    return history;
}

std::vector<EntryMeta> metas(const std::deque<HistoryEntry>& history) {
    std::vector<EntryMeta> out;
    for (const auto& e : history) out.push_back(e.meta);
    return out;
}

std::string written(const HistoryIndexPieces& pieces) {
    std::string text = "left over";
    pieces.text(text);
    return text;
}

std::string expected_text(const std::deque<HistoryEntry>& history) {
    return *history_index_text(metas(history));
}

// Each capture adds one entry in front and takes out an older equal one
// (anywhere) and the oldest ones; the kept text is then the text of the whole
// new history, byte for byte.
TEST(HistoryIndexPieces, FollowingCapturesGivesTheTextOfTheWholeHistory) {
    struct Case {
        const char* name;
        std::vector<uint8_t> before, after;
    };
    const Case cases[] = {
        {"added, nothing taken out", {1, 2, 3}, {9, 1, 2, 3}},
        {"added and the oldest cut", {1, 2, 3, 4}, {9, 1, 2, 3}},
        {"added, the newest taken out as equal and the oldest cut", {1, 2, 3, 4}, {9, 2, 3}},
        {"added, an equal one taken out in the middle", {1, 2, 3, 4, 5}, {9, 1, 2, 4, 5}},
        {"added to an empty history", {}, {9}},
        {"everything else cut", {1, 2}, {9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryIndexPieces pieces;
        const auto before = history_of(c.before);
        pieces.rebuild(metas(before), 7);
        EXPECT_EQ(written(pieces), expected_text(before));
        EXPECT_TRUE(pieces.current(7));
        EXPECT_FALSE(pieces.current(8));

        const auto after = history_of(c.after);
        ASSERT_TRUE(pieces.follow(after, 8));
        EXPECT_TRUE(pieces.current(8));
        EXPECT_EQ(pieces.size(), after.size());
        EXPECT_EQ(written(pieces), expected_text(after));
    }
}

// Ids repeat only in damaged or hand-edited files, but the text must still
// be the whole history's after captures that take out one of two entries
// with one id (as an equal one or by the trim) or add an entry whose id a
// kept one has. Each case is a run of captures from the first history.
TEST(HistoryIndexPieces, CapturesKeepTheTextRightWhenIdsRepeat) {
    struct Case {
        const char* name;
        std::vector<std::vector<uint8_t>> histories;
    };
    const Case cases[] = {
        {"the first of two with one id taken out as equal", {{1, 11, 2}, {9, 11, 2}}},
        {"the second of two with one id taken out as equal", {{1, 11, 2}, {9, 1, 2}}},
        {"the first taken out, the second later cut", {{1, 2, 11}, {9, 2, 11}, {8, 9, 2}}},
        {"one of two cut as the oldest", {{11, 2, 1}, {9, 11, 2}}},
        {"one of three taken out in the middle", {{1, 21, 11, 2}, {9, 1, 11, 2}, {8, 9, 1, 11}}},
        {"both kept while others go", {{1, 3, 11, 2}, {9, 1, 11, 2}, {8, 9, 1, 11}}},
        {"an added entry with the id of a kept one", {{1, 2, 3}, {11, 1, 2, 3}, {9, 1, 2, 3}, {8, 9, 1, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryIndexPieces pieces;
        pieces.rebuild(metas(history_of(c.histories.front())), 1);
        for (uint64_t step = 1; step < c.histories.size(); ++step) {
            SCOPED_TRACE(step);
            const auto history = history_of(c.histories[step]);
            // As the capture does: follow when the pieces can, else form them again.
            if (!pieces.follow(history, step + 1)) pieces.rebuild(metas(history), step + 1);
            ASSERT_TRUE(pieces.current(step + 1));
            EXPECT_EQ(written(pieces), expected_text(history));
        }
    }
}

// Once no id repeats any more, captures follow the history again instead of
// forming the whole text each time.
TEST(HistoryIndexPieces, FollowsAgainOnceIdsNoLongerRepeat) {
    HistoryIndexPieces pieces;
    pieces.rebuild(metas(history_of({1, 11, 2})), 1);
    const auto without_twin = history_of({9, 11, 2});
    if (!pieces.follow(without_twin, 2)) pieces.rebuild(metas(without_twin), 2);
    const auto next = history_of({8, 9, 11, 2});
    EXPECT_TRUE(pieces.follow(next, 3));
    EXPECT_EQ(written(pieces), expected_text(next));
}

// A history that is not the kept one with an entry added and others taken
// out (reordered, or holding an entry the pieces do not know besides the new
// front) is not followed: the pieces are forgotten.
TEST(HistoryIndexPieces, AHistoryOfAnotherShapeIsNotFollowed) {
    const std::vector<std::vector<uint8_t>> others = {{9, 2, 1, 3}, {9, 1, 8, 3}, {}};
    for (const auto& other : others) {
        HistoryIndexPieces pieces;
        pieces.rebuild(metas(history_of({1, 2, 3})), 1);
        EXPECT_FALSE(pieces.follow(history_of(other), 2));
        EXPECT_FALSE(pieces.current(1));
        EXPECT_FALSE(pieces.current(2));
        EXPECT_EQ(pieces.size(), 0u);
    }
    HistoryIndexPieces empty;
    EXPECT_EQ(written(empty), "schema_version = 1\nentries = []\n");
    EXPECT_FALSE(empty.current(0)) << "pieces never formed belong to no revision";
}

// The history start-up loads from a text: its entries (the first `kept`,
// as after the start-up trim) and the pieces made from the text itself.
struct Loaded {
    std::deque<HistoryEntry> history;
    HistoryIndexPieces pieces;
};

Loaded load(const std::string& text, size_t kept = SIZE_MAX) {
    std::vector<size_t> starts;
    auto entries = history_entries_from_text(text, &starts);
    EXPECT_TRUE(entries);
    EXPECT_EQ(starts.size(), entries->size()) << "a text in the program's own form";
    Loaded loaded;
    for (size_t i = 0; i < entries->size() && i < kept; ++i) loaded.history.push_back(HistoryEntry{(*entries)[i]});
    loaded.pieces =
        HistoryIndexPieces::from_file_text(std::make_shared<const std::string>(text), starts, loaded.history, 0);
    return loaded;
}

// Start-up makes the pieces from the text it read, each entry's its own
// stretch of it: they are the file as read, also for the history left by
// the start-up trim, and the captures after start follow them to the text
// of the whole history, as if they had been formed from the entries.
TEST(HistoryIndexPieces, PiecesOfTheTextReadAtStartFollowTheCaptures) {
    const auto file = history_of({1, 2, 3, 4, 5});
    const std::string text = expected_text(file);
    {
        auto [history, pieces] = load(text);
        EXPECT_TRUE(pieces.current(0));
        EXPECT_EQ(pieces.size(), 5u);
        EXPECT_EQ(written(pieces), text);
        const auto after = history_of({9, 1, 2, 4});
        ASSERT_TRUE(pieces.follow(after, 1));
        EXPECT_EQ(written(pieces), expected_text(after));
        const auto next = history_of({8, 9, 1, 2});
        ASSERT_TRUE(pieces.follow(next, 2));
        EXPECT_EQ(written(pieces), expected_text(next));
    }
    {
        auto [history, pieces] = load(text, 3);
        EXPECT_EQ(written(pieces), expected_text(history_of({1, 2, 3})));
        const auto after = history_of({9, 1, 2});
        ASSERT_TRUE(pieces.follow(after, 1));
        EXPECT_EQ(written(pieces), expected_text(after));
    }
}

// A file edited by hand in a form the program also takes quickly (a
// literal string, another spelling of the time, a text closed by more
// quotes) keeps that form in its pieces; what is written after a capture
// reads back to the history all the same.
TEST(HistoryIndexPieces, PiecesOfAHandEditedTextReadBackAsTheHistory) {
    const std::string text =
        "schema_version = 1\n"
        "\n[[entries]]\nid = '00000001-0000-4000-8000-000000000001'\nmodified = 1.7e9\nhash = \"00000000000000ff\"\n"
        "preview = \"\"\"\nsays \"hi\"\"\"\"\"\nformats = []\n"
        "\n[[entries]]\nid = \"00000002-0000-4000-8000-000000000002\"\nmodified = 1700000000.50\n"
        "hash = \"0000000000000001\"\nformats = []\n";
    auto [history, pieces] = load(text);
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(written(pieces), text);
    history.push_front(HistoryEntry{entry(9)});
    ASSERT_TRUE(pieces.follow(history, 1));
    std::string after;
    pieces.text(after);
    EXPECT_EQ(history_entries_from_text(after), metas(history)) << after;
}

// Ids that repeat in the file read at start make the first capture form the
// pieces again, as for any other history whose ids repeat.
TEST(HistoryIndexPieces, PiecesOfATextWhoseIdsRepeatDoNotFollow) {
    auto [history, pieces] = load(expected_text(history_of({1, 11, 2})));
    history.push_front(HistoryEntry{entry(9)});
    EXPECT_FALSE(pieces.follow(history, 1));
}

}  // namespace
