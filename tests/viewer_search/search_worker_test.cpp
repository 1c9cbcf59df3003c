#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "search_fixture.hpp"

namespace {

using namespace search_test;
using Ids = std::vector<store::EntryId>;

std::vector<uint64_t> generations(const std::vector<search::SearchResults>& results) {
    std::vector<uint64_t> out;
    for (const auto& r : results) out.push_back(r.generation);
    return out;
}

TEST(SearchWorker, OnlyTheNewestQueuedSearchIsAnswered) {
    const auto s = [](uint64_t generation) { return search_for(generation, "a", {no_text(1, "a")}); };
    const search::SearchRequest clear = search::ClearTextCache{};
    struct Case { const char* name; std::vector<search::SearchRequest> queued; std::vector<uint64_t> answered; };
    const Case cases[] = {
        {"one search", {s(1)}, {1}},
        {"a later search drops the earlier", {s(1), s(2)}, {2}},
        {"a clear between does not save the earlier", {s(1), clear, s(2)}, {2}},
        {"a clear behind a search abandons it", {s(1), clear}, {}},
        {"a clear before a search", {clear, s(1)}, {1}},
        {"three searches and a clear", {s(1), s(2), s(3), clear}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        for (const auto& r : c.queued) h.send(r);
        EXPECT_EQ(generations(h.settle(c.answered.size())), c.answered);
        h.stop();
        EXPECT_EQ(h.wakes, static_cast<int>(c.answered.size()) + 1) << "one wake per answer";
    }
}

TEST(SearchWorker, ANewerMessageAbandonsThePassAtTheNextCandidate) {
    struct Case { const char* name; search::SearchRequest arriving; std::vector<uint64_t> answered; };
    const Case cases[] = {
        {"a newer search", search_for(2, "x", {blob(3, "b3")}), {2}},
        {"clearing the cache", search::ClearTextCache{}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        for (const char* name : {"b1", "b2", "b3", "b4"}) h.blobs.files[name] = unicode_text(u"x");
        h.blobs.on_open = [&](std::string_view name) {
            if (name == "b2") h.sender().send(c.arriving);
        };
        h.send(search_for(1, "x", {blob(1, "b1"), blob(2, "b2"), blob(3, "b3"), blob(4, "b4")}));
        const auto results = h.settle(c.answered.size());
        EXPECT_EQ(generations(results), c.answered);
        if (!results.empty()) {
            EXPECT_EQ(results.front().ids, Ids{id(3)});
        }
        EXPECT_EQ(h.blobs.opens["b4"], 0) << "the first pass stopped before b3";
        EXPECT_EQ(h.blobs.opens["b3"], c.answered.empty() ? 0 : 1);
    }
}

// A large text is read a piece at a time, and a newer search or the end of
// the program stops it at the next piece.
TEST(SearchWorker, ANewerMessageOrTheEndStopsTheReadingOfALargeText) {
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "closing" : "a newer search");
        Harness h({4096, 16384});
        h.blobs.files["big"] = unicode_text(std::u16string(200000, u'x'));
        std::atomic<int> reads = 0;
        h.blobs.on_read = [&](std::string_view, int n) {
            reads = n;
            if (n != 1) return;
            if (closing) {
                h.sender().reset();
            } else {
                h.sender().send(search_for(2, "y", {no_text(2, "y")}));
            }
        };
        h.send(search_for(1, "nowhere", {blob(1, "big")}));
        if (closing) {
            EXPECT_TRUE(h.join().empty()) << "the worker ends without answering";
        } else {
            EXPECT_EQ(generations(h.settle(1)), std::vector<uint64_t>{2});
        }
        EXPECT_EQ(reads, 1);
    }
}

TEST(SearchWorker, TheCacheReadsEachBlobOncePerLife) {
    Harness h;
    h.blobs.files["b1"] = unicode_text(u"one");
    h.blobs.files["b2"] = unicode_text(u"two");
    const auto all = [] { return std::vector{blob(1, "b1"), blob(2, "b2"), blob(3, "late", "title")}; };
    const auto opens = [&] { return std::vector{h.blobs.opens["b1"], h.blobs.opens["b2"], h.blobs.opens["late"]}; };

    EXPECT_EQ(h.matches(search_for(1, "o", all())), (Ids{id(1), id(2)}));
    EXPECT_EQ(opens(), (std::vector{1, 1, 1}));
    EXPECT_EQ(h.matches(search_for(2, "TW", all())), (Ids{id(2)})) << "typing on reads nothing again";
    EXPECT_EQ(opens(), (std::vector{1, 1, 1}));

    // A file that could not be read stays without text while its candidate
    // stays; it still matches by its title.
    h.blobs.files["late"] = unicode_text(u"late text");
    EXPECT_EQ(h.matches(search_for(3, "late", all())), Ids{});
    EXPECT_EQ(h.matches(search_for(4, "title", all())), Ids{id(3)});
    EXPECT_EQ(opens(), (std::vector{1, 1, 1}));

    // Candidates that leave are forgotten and read again when they return.
    EXPECT_EQ(h.matches(search_for(5, "o", {blob(1, "b1")})), Ids{id(1)});
    EXPECT_EQ(h.context.cache.size(), 1u);
    EXPECT_EQ(h.matches(search_for(6, "late", all())), Ids{id(3)});
    EXPECT_EQ(opens(), (std::vector{1, 2, 2}));

    // Hiding the viewer keeps the texts, within the cache's bound, so that
    // the first keystroke after it is shown again reads nothing.
    h.send(search::ClearTextCache{});
    EXPECT_TRUE(h.settle(0).empty());
    EXPECT_EQ(h.context.cache.size(), 3u);
    EXPECT_EQ(h.matches(search_for(7, "e", all())), (Ids{id(1), id(3)}));
    EXPECT_EQ(opens(), (std::vector{1, 2, 2}));
}

TEST(SearchWorker, InMemoryTextsAreTakenFromTheStore) {
    auto store = memory_store({
        {1, {text_format(u"Hello there")}},
        {2, {{"CF_DIB", {1, 2, 3}, 8}, text_format(u"hello after a picture")}},
        {3, {{"CF_DIB", {1, 2, 3}, 8}}},
        {4, {text_format(std::u16string(u"a\0hello", 7))}},
    });
    Harness h({}, store);
    const auto candidates = [] { return std::vector{memory(4), memory(3), memory(2), memory(1), memory(9, "Hello")}; };
    EXPECT_EQ(h.matches(search_for(1, "HELLO", candidates())), (Ids{id(2), id(1), id(9)}))
        << "in candidate order; a text after a NUL is not searched; an entry gone matches by its title only";

    // A store halted by a failure: texts in memory cannot be reached, the rest
    // is searched as before.
    try {
        auto data = store->lock_data();
        throw 1;
    } catch (int) {
    }
    h.blobs.files["b"] = unicode_text(u"hello");
    EXPECT_EQ(h.matches(search_for(2, "hello", {memory(1), memory(2, "hello"), blob(5, "b")})), (Ids{id(2), id(5)}));
}

// The same entry matches whether its text is its title, in a blob file or
// in memory, whichever sigma the query has.
TEST(SearchWorker, AGreekQueryMatchesWhereverTheTextIsKept) {
    auto store = memory_store({{3, {text_format(u"ΟΔΟΣ")}}});
    Harness h({}, store);
    h.blobs.files["b"] = unicode_text(u"ΟΔΟΣ");
    for (const char* typed : {"ΟΔΟΣ", "οδος", "οδοσ", "Οδος"}) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(h.matches(search_for(1, typed, {no_text(1, "ΟΔΟΣ"), blob(2, "b"), memory(3)})),
                  (Ids{id(1), id(2), id(3)}));
    }
}

TEST(SearchWorker, MemoryStaysBoundedAndMatchesAreFoundAnywhere) {
    const search::TextCacheLimits limits{4096, 16384};
    Harness h(limits);
    // A long text whose only match straddles two pieces of 64 KiB.
    std::u16string big(100000, u'x');
    big.replace(32768 - 3, 6, u"needle");
    h.blobs.files["big"] = unicode_text(big);
    std::vector<search::SearchCandidate> candidates{blob(100, "big")};
    for (uint8_t n = 1; n <= 12; ++n) {
        std::u16string text(1500, u'y');
        text += u"word" + std::u16string(1, static_cast<char16_t>(u'a' + n));
        const std::string name = "m" + std::to_string(n);
        h.blobs.files[name] = unicode_text(text);
        candidates.push_back(blob(n, name));
    }

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(h.matches(search_for(1, "NEEDLE", candidates)), Ids{id(100)});
        for (uint8_t n = 1; n <= 12; ++n) {
            const std::string word = "word" + std::string(1, static_cast<char>('a' + n));
            EXPECT_EQ(h.matches(search_for(2, word, candidates)), Ids{id(n)}) << word;
        }
        EXPECT_LE(h.context.cache.bytes(), limits.budget);
        EXPECT_GT(h.context.cache.bytes(), limits.budget - 1600) << "the cache is used up to its budget";
        EXPECT_EQ(h.context.cache.find(id(100)), nullptr) << "the long text is never kept";
        EXPECT_LE(h.blobs.largest_read, 65536u) << "nothing is read whole beyond the cache's file limit";
    }
}

TEST(SearchWorker, TheDefaultLimitsStreamTextsBeyondOneMebibyte) {
    Harness h;
    h.blobs.files["big"] = unicode_text(std::u16string(600 * 1024, u'x') + u"end");
    EXPECT_EQ(h.matches(search_for(1, "xend", {blob(1, "big")})), Ids{id(1)});
    EXPECT_LE(h.blobs.largest_read, 65536u);
    EXPECT_EQ(h.context.cache.size(), 0u);
}

// Typing on over the same candidates narrows the last answer, and a query
// typed before is answered as it was; the answers are those of a full pass.
TEST(SearchWorker, TypingOnLooksOnlyAtTheLastMatches) {
    auto store = memory_store({{7, {text_format(u"say Hello")}}, {8, {text_format(u"help")}}});
    Harness h({4096, 16384}, store);
    h.blobs.files["b1"] = unicode_text(u"hello world");
    h.blobs.files["b2"] = unicode_text(u"yellow");
    h.blobs.files["big1"] = unicode_text(std::u16string(5000, u'z') + u"hex");   // streamed on every pass
    h.blobs.files["big2"] = unicode_text(std::u16string(5000, u'z') + u"hello");
    const auto all = [] {
        return std::vector{blob(1, "b1"), blob(2, "b2"), blob(3, "big1"), blob(4, "big2"), memory(7), memory(8),
                           no_text(9, "HELP wanted")};
    };
    // Each answer as a worker with no memory gives it.
    const auto fresh = [&](const char* typed) {
        Harness other({4096, 16384}, store);
        other.blobs.files = h.blobs.files;
        return other.matches(search_for(1, typed, all()));
    };
    uint64_t generation = 0;
    for (const char* typed : {"h", "he", "hel", "hell", "hello", "hell", "he", "hex", "hel", "help", "x", "w"}) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(h.matches(search_for(++generation, typed, all())), fresh(typed));
    }
    // big1 (hex) is left out once a query no longer matches it (hell, hello,
    // help) and big2 (hello) from hex on; queries typed before (the second
    // hell, he and hel) read nothing.
    EXPECT_EQ(h.blobs.opens["big1"], 6) << "h, he, hel, hex, x, w";
    EXPECT_EQ(h.blobs.opens["big2"], 9) << "h, he, hel, hell, hello, hex, help, x, w";

    // Other candidates are searched whole.
    EXPECT_EQ(h.matches(search_for(++generation, "he", {blob(3, "big1"), blob(4, "big2")})), (Ids{id(3), id(4)}));
    EXPECT_EQ(h.blobs.opens["big1"], 7);
}

// While no search waits, the worker reads the texts of the store's history
// and pinned items into the cache at a lower priority, newest first, so
// that the first keystroke reads nothing; a request stops it at once.
TEST(SearchWorker, TextsAreReadAheadWhileNoSearchWaits) {
    const auto entry = [](uint8_t n, const char* blob, uint64_t size) {
        store::EntryMeta meta;
        meta.id = id(n);
        meta.formats.push_back({"CF_DIB", 8, "picture.webp", 10, std::nullopt});
        meta.formats.push_back({"CF_UNICODETEXT", 13, blob, size, std::nullopt});
        return meta;
    };
    std::deque<store::HistoryEntry> history;
    history.push_back({entry(1, "b1", 8)});
    history.push_back({entry(2, "huge", 100000)});  // beyond what the cache keeps
    history.push_back({entry(3, "b3", 8)});
    store::PinnedList pinned{store::PinnedNode{entry(4, "b4", 8)}};
    auto store = std::make_shared<store::Store>("data", config::make_shared_config({}), std::move(history),
                                                std::move(pinned), true);
    Harness h({4096, 16384}, store);
    for (const char* name : {"b1", "b3", "b4"}) h.blobs.files[name] = unicode_text(u"text");
    h.blobs.files["huge"] = unicode_text(std::u16string(50000, u'x'));
    // Written on the worker's thread, which goes on reading ahead after
    // each answer once it has been idle again.
    std::mutex mutex;
    std::vector<std::string> order;
    std::vector<bool> priority;
    const auto first = [&](auto& list, std::size_t n) {
        std::lock_guard lock(mutex);
        return std::vector(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(std::min(n, list.size())));
    };
    h.blobs.on_open = [&](std::string_view name) {
        std::lock_guard lock(mutex);
        order.emplace_back(name);
    };
    h.context.read_ahead.emplace();
    h.context.read_ahead->idle = std::chrono::milliseconds(300);
    h.context.read_ahead->set_background = [&](bool background) {
        std::lock_guard lock(mutex);
        priority.push_back(background);
    };

    h.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    const auto candidates = [] { return std::vector{blob(1, "b1"), blob(3, "b3")}; };
    EXPECT_EQ(h.matches(search_for(1, "tex", candidates())), (Ids{id(1), id(3)}));
    EXPECT_EQ(first(order, 4), (std::vector<std::string>{"b1", "b3", "b4"})) << "nothing read for the search itself";
    EXPECT_EQ(first(priority, 3), (std::vector<bool>{true, false}));

    // The search let the pinned item's text go; it is read again later.
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    EXPECT_EQ(h.matches(search_for(2, "text", {blob(4, "b4")})), Ids{id(4)});
    EXPECT_EQ(first(order, 5), (std::vector<std::string>{"b1", "b3", "b4", "b4"}));
}

// A long run of captures into a full history, with no search typed: the
// cache keeps the texts of the entries that the store holds, not of every
// entry it ever read ahead.
TEST(SearchWorker, TextsOfEntriesThatLeftTheStoreAreLetGo) {
    const auto entry = [](uint8_t n) {
        store::EntryMeta meta;
        meta.id = id(n);
        meta.formats.push_back({"CF_UNICODETEXT", 13, "b" + std::to_string(n), 8, std::nullopt});
        return meta;
    };
    constexpr uint8_t kKept = 3;
    std::deque<store::HistoryEntry> history;
    for (uint8_t n = kKept; n >= 1; --n) history.push_back({entry(n)});
    store::PinnedList pinned{store::PinnedNode{entry(100)}};
    auto store = std::make_shared<store::Store>("data", config::make_shared_config({}), std::move(history),
                                                std::move(pinned), true);
    Harness h({}, store);
    for (int n = 1; n <= 100; ++n) h.blobs.files["b" + std::to_string(n)] = unicode_text(u"text");
    std::mutex mutex;
    std::set<std::string, std::less<>> opened;
    h.blobs.on_open = [&](std::string_view name) {
        std::lock_guard lock(mutex);
        opened.emplace(name);
    };
    const auto wait_until_read = [&](uint8_t n) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (opened.contains("b" + std::to_string(n))) return;
            }
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "b" << int{n} << " was never read ahead";
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    h.context.read_ahead.emplace();
    h.context.read_ahead->idle = std::chrono::milliseconds(20);
    h.start();
    wait_until_read(1);

    // Each capture puts its entry in front and trims the oldest.
    constexpr uint8_t kLast = 40;
    for (uint8_t n = kKept + 1; n <= kLast; ++n) {
        {
            auto data = store->lock_data();
            (*data)->history.push_front({entry(n)});
            (*data)->history.pop_back();
            ++(*data)->revision;
        }
        wait_until_read(n);
    }
    h.stop();
    EXPECT_EQ(h.context.cache.size(), kKept + 1u) << "the history's entries and the pinned item";
    for (const uint8_t n : {uint8_t{kLast - 2}, uint8_t{kLast - 1}, kLast, uint8_t{100}}) {
        EXPECT_NE(h.context.cache.find(id(n)), nullptr) << int{n};
    }
}

TEST(SearchWorker, EndsWhenNobodyTakesTheAnswers) {
    auto [ui, worker] = search::make_search_channels();
    search::SearchContext context;
    context.channels = std::move(worker);
    int wakes = 0;
    context.wake = [&] { ++wakes; };
    ui.requests.send(search_for(1, "a", {no_text(1, "a")}));
    ui.results.reset();
    auto done = std::async(std::launch::async, [&] { search::search_worker(context); });
    const bool ended = done.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    ui.requests.reset();  // lets a worker that did not end go
    done.wait();
    EXPECT_TRUE(ended);
    EXPECT_EQ(wakes, 0);
}

}  // namespace
