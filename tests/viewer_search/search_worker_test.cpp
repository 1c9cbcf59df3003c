#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <algorithm>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "search_fixture.hpp"
#include "store/entry_rules.hpp"

namespace {

using namespace search_test;
using Ids = std::vector<store::EntryId>;

std::vector<uint64_t> generations(const std::vector<search::SearchResults>& results) {
    std::vector<uint64_t> out;
    for (const auto& r : results) out.push_back(r.generation);
    return out;
}

// A listing of the folder `blobs` that tells nothing until the gate opens.
void hold_listing(Harness& h, const Gate& gate) {
    h.context.blob_sizes = [sizes = h.blobs.sizer(), gate = gate.waiter()](std::span<const std::string> names) {
        gate.wait();
        return sizes(names);
    };
}

store::HistoryEntry saved_text(uint8_t n, std::string blob, std::u16string written,
                               std::optional<std::string> title = {}) {
    // As the program wrote it: the preview and the size of `written`.
    const Bytes data = unicode_text(written);
    store::HistoryEntry e;
    e.meta.id = id(n);
    e.meta.title = std::move(title);
    e.meta.preview = store::entry_preview({{"CF_UNICODETEXT", data, 13}});
    e.meta.formats.push_back({"CF_UNICODETEXT", 13, std::move(blob), data.size(), std::nullopt});
    return e;
}

std::shared_ptr<store::Store> history_store(std::deque<store::HistoryEntry> history) {
    return std::make_shared<store::Store>("data", config::make_shared_config({}), std::move(history),
                                          store::PinnedList{}, true);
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
    // They go once that pass has answered, before the next request.
    EXPECT_EQ(h.matches(search_for(5, "o", {blob(1, "b1")})), Ids{id(1)});
    EXPECT_EQ(h.matches(search_for(5, "on", {blob(1, "b1")})), Ids{id(1)});
    EXPECT_EQ(h.context.cache.size(), 1u);
    EXPECT_EQ(h.matches(search_for(6, "late", all())), Ids{id(3)});
    EXPECT_EQ(opens(), (std::vector{1, 2, 2}));

    // Hiding the viewer lets every text go: the first keystroke after it is
    // shown again reads each file again, as it then is.
    h.send(search::ClearTextCache{});
    EXPECT_TRUE(h.settle(0).empty());
    EXPECT_EQ(h.context.cache.size(), 0u);
    EXPECT_EQ(h.matches(search_for(7, "e", all())), (Ids{id(1), id(3)}));
    EXPECT_EQ(opens(), (std::vector{2, 3, 3}));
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
        EXPECT_EQ(h.context.cache.find(id(100), search::TextCache::file_key("big")), nullptr)
            << "the long text is never kept";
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
    h.blobs.files["big1"] = unicode_text(std::u16string(5000, u'z') + u"hex");   // too long to keep: streamed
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
    // help), and x is a part of the hex it holds; queries typed before (the
    // second hell, he and hel) read nothing.
    EXPECT_EQ(h.blobs.opens["big1"], 5) << "h, he, hel, hex, w";
    EXPECT_EQ(h.blobs.opens["big2"], 9) << "h, he, hel, hell, hello, hex, help, x, w";

    // Other candidates are searched whole, but a long text is not read for
    // what its earlier readings tell: ex is a part of the hex that big1
    // holds, and holds the x that big2 lacks.
    EXPECT_EQ(h.matches(search_for(++generation, "he", {blob(3, "big1"), blob(4, "big2")})), (Ids{id(3), id(4)}));
    EXPECT_EQ(h.matches(search_for(++generation, "ex", {blob(3, "big1"), blob(4, "big2")})), (Ids{id(3)}));
    EXPECT_EQ(h.blobs.opens["big1"], 5);
    EXPECT_EQ(h.blobs.opens["big2"], 9);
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

// A text that its entry's preview holds whole (most short texts) answers
// from there, for good once its file is found with its saved size, until the
// reading ahead reaches its file, which is read like every other.
TEST(SearchWorker, APreviewThatItsFileBearsOutAnswersUntilTheFileIsRead) {
    const auto entry = [](uint8_t n, std::string blob, const Bytes& data) {
        store::EntryMeta meta;
        meta.id = id(n);
        meta.preview = store::entry_preview({{"CF_UNICODETEXT", data, 13}});
        meta.formats.push_back({"CF_UNICODETEXT", 13, std::move(blob), data.size(), std::nullopt});
        return meta;
    };
    const std::map<std::string, Bytes, std::less<>> files{
        {"short", unicode_text(u"A short ALPHA")},
        {"long", unicode_text(std::u16string(300, u'z') + u" alpha")},
        {"pinned", unicode_text(u"alpha pinned")},
    };
    std::deque<store::HistoryEntry> history;
    history.push_back({entry(1, "short", files.at("short"))});
    history.push_back({entry(2, "long", files.at("long"))});
    store::EntryMeta pinned_item = entry(3, "pinned", files.at("pinned"));
    pinned_item.preview.reset();  // as pinned.toml holds it
    auto store = std::make_shared<store::Store>("data", config::make_shared_config({}), std::move(history),
                                                store::PinnedList{store::PinnedNode{pinned_item}}, true);
    Harness h({}, store);
    h.blobs.files = files;
    // The short text's file is opened, as every other, but held unread
    // until the searches have their answers.
    Gate short_read;
    h.blobs.on_open = [gate = short_read.waiter()](std::string_view name) {
        if (name == "short") gate.wait();
    };
    h.context.read_ahead.emplace();
    ReaderThreads reader_threads;
    h.context.read_ahead->threads = 2;
    h.context.read_ahead->start_thread = reader_threads.starter();
    EXPECT_EQ(h.matches(search_for(1, "alpha", {blob(1, "short"), blob(2, "long"), blob(3, "pinned")})),
              (Ids{id(1), id(2), id(3)}));
    EXPECT_EQ(h.matches(search_for(2, "short", {blob(1, "short"), blob(2, "long"), blob(3, "pinned")})), Ids{id(1)});
}

// The text files decide, not the previews that history.toml keeps of them: a
// folder changed by hand, or a file removed outside the program, answers as
// its files say, however far the reading had got when the search came and
// whichever reader read what. An entry whose file is gone matches by its
// title only.
TEST(SearchWorker, TheFilesDecideWhereTheirPreviewsDisagree) {
    const std::u16string zs(300, u'z');
    std::deque<store::HistoryEntry> history;
    history.push_back(saved_text(1, "same", u"kiwi fruit"));
    history.push_back(saved_text(2, "changed", u"kiwi salad"));          // the file now holds another text
    history.push_back(saved_text(3, "gone", u"kiwi jam", "Gone title"));  // the file was removed
    history.push_back(saved_text(4, "long", zs + u" kiwi"));              // past its preview
    history.push_back(saved_text(5, "long changed", u"kiwi" + zs));       // its beginning no longer the file's
    history.push_back(saved_text(6, "long gone", u"kiwi" + zs));
    auto store = history_store(std::move(history));
    const std::map<std::string, Bytes, std::less<>> files{
        {"same", unicode_text(u"kiwi fruit")},
        {"changed", unicode_text(u"banana split bowl")},
        {"long", unicode_text(zs + u" kiwi")},
        {"long changed", unicode_text(u"banana" + zs)},
    };
    const auto candidates = [] {
        return std::vector{blob(1, "same"), blob(2, "changed"), blob(3, "gone", "Gone title"), blob(4, "long"),
                           blob(5, "long changed"), blob(6, "long gone")};
    };
    // Before the files are found with their sizes, an early answer may show
    // what the previews hold too.
    struct Case {
        const char* typed;
        Ids files_say, previews_say;
    };
    const Case cases[] = {
        {"ki", {id(1), id(4)}, {id(2), id(3), id(5), id(6)}},
        {"kiwi", {id(1), id(4)}, {id(2), id(3), id(5), id(6)}},
        {"banana", {id(2), id(5)}, {}},
        {"gone", {id(3)}, {}},
        {"jam", {}, {id(3)}},
        {"salad", {}, {id(2)}},
    };
    // The search comes before the reading begins (0), as the n-th file is
    // opened, or once every file was read (-1); read by the worker alone or
    // by two threads beside it.
    for (const std::size_t threads : {0, 2})
    for (const int at_open : {0, 1, 2, 3, -1}) {
        SCOPED_TRACE(testing::Message() << threads << " threads, sent at open " << at_open);
        Harness h({}, store);
        h.blobs.files = files;
        h.context.read_ahead.emplace();
        ReaderThreads reader_threads;
        h.context.read_ahead->threads = threads;
        h.context.read_ahead->start_thread = reader_threads.starter();
        std::atomic<int> opens = 0;
        std::promise<void> reached;
        h.blobs.on_open = [&](std::string_view) {
            if (++opens == at_open) reached.set_value();
        };
        uint64_t generation = 0;
        const auto send = [&](const Case& c) { h.send(search_for(++generation, c.typed, candidates())); };
        if (at_open == 0) send(cases[0]);  // before the reading begins
        h.start();
        if (at_open > 0) reached.get_future().wait();
        if (at_open < 0) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (opens < 6 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            if (at_open != 0 || &c != &cases[0]) send(c);
            const auto answers = h.answers_to_complete();
            ASSERT_FALSE(answers.empty());
            EXPECT_TRUE(answers.back().complete);
            EXPECT_EQ(answers.back().ids, c.files_say);
            for (const auto& answer : answers)
                for (const auto& shown : answer.ids)
                    EXPECT_TRUE(std::ranges::find(c.files_say, shown) != c.files_say.end() ||
                                std::ranges::find(c.previews_say, shown) != c.previews_say.end())
                        << "an early answer too";
        }
    }
}

// A pass that answered from previews and then reads files that belie them
// answers complete as those files say: the previews say 1, 2 and 4 hold
// the text and 5 lacks it, the files read while the pass waits for the
// text of 3 say 2, 3 and 5.
TEST(SearchWorker, APassThatReadsFilesBelyingItsPreviewsAnswersCompleteFromTheFiles) {
    const std::u16string zs(300, u'z');
    std::deque<store::HistoryEntry> history;
    history.push_back(saved_text(7, "b7", zs + u"seven"));  // read ahead first, held until the key
    history.push_back(saved_text(1, "b1", u"kiwi one"));
    history.push_back(saved_text(2, "b2", u"kiwi two"));
    history.push_back(saved_text(3, "b3", zs + u"kiwi"));  // past its preview: read for the pass
    history.push_back(saved_text(4, "b4", u"kiwi four"));
    history.push_back(saved_text(5, "b5", u"plum five"));
    history.push_back(saved_text(6, "b6", u"sentinel"));
    Harness h({}, history_store(std::move(history)));
    // Files of their saved sizes, some with other texts.
    h.blobs.files = {{"b7", unicode_text(zs + u"seven")}, {"b1", unicode_text(u"plum one")},
                     {"b2", unicode_text(u"kiwi two")},   {"b3", unicode_text(zs + u"kiwi")},
                     {"b4", unicode_text(u"lime four")},  {"b5", unicode_text(u"kiwi five")},
                     {"b6", unicode_text(u"sentinel")}};
    ReaderThreads reader_threads;
    h.context.read_ahead.emplace();
    h.context.read_ahead->threads = 2;
    h.context.read_ahead->start_thread = reader_threads.starter();
    // One reader holds the first file read ahead until the pass has the
    // other reading the text of 3, which it holds until the first has read
    // every file before the last: those are handed over before it.
    Gate first_held, three_held;
    std::promise<void> first_opened, three_opened;
    h.blobs.on_open = [&, first = first_held.waiter(), three = three_held.waiter()](std::string_view name) {
        if (name == "b7") {
            first_opened.set_value();
            first.wait();
        } else if (name == "b3") {
            three_opened.set_value();
            three.wait();
        } else if (name == "b6") {
            three_held.let_go();
        }
    };
    h.start();
    first_opened.get_future().wait();
    const auto candidates = [] {
        return std::vector{blob(1, "b1"), blob(2, "b2"), blob(3, "b3"), blob(4, "b4"), blob(5, "b5")};
    };
    h.send(search_for(1, "kiwi", candidates()));
    three_opened.get_future().wait();
    first_held.let_go();
    const auto answers = h.answers_to_complete();
    ASSERT_FALSE(answers.empty());
    EXPECT_TRUE(answers.back().complete);
    EXPECT_EQ(answers.back().ids, (Ids{id(2), id(3), id(5)}));
    EXPECT_EQ(h.matches(search_for(2, "kiwi", candidates())), (Ids{id(2), id(3), id(5)}));
}

// No key waits for the listing of the folder: until it tells the files'
// sizes, a key is answered at once from the previews, as a partial answer;
// the listing then makes the previews' answer complete without a file read.
TEST(SearchWorker, AKeyBeforeTheListingIsDoneIsAnsweredAtOnceFromThePreviews) {
    const std::u16string zs(300, u'z');
    std::deque<store::HistoryEntry> history;
    history.push_back(saved_text(1, "b1", u"apple KIWI"));
    history.push_back(saved_text(2, "b2", u"banana"));
    history.push_back(saved_text(3, "b3", u"kiwi" + zs));  // its preview is its beginning
    history.push_back(saved_text(4, "b4", zs + u"kiwi"));  // past its preview
    Harness h({}, history_store(std::move(history)));
    h.blobs.files = {{"b1", unicode_text(u"apple KIWI")}, {"b2", unicode_text(u"banana")},
                     {"b3", unicode_text(u"kiwi" + zs)}, {"b4", unicode_text(zs + u"kiwi")}};
    ReaderThreads reader_threads;
    h.context.read_ahead.emplace();
    h.context.read_ahead->threads = 2;
    h.context.read_ahead->start_thread = reader_threads.starter();
    // No file opens either until the gate opens.
    Gate listing, reading;
    hold_listing(h, listing);
    h.blobs.on_open = [gate = reading.waiter()](std::string_view) { gate.wait(); };

    h.send(search_for(1, "kiwi", {blob(1, "b1"), blob(2, "b2"), blob(3, "b3"), blob(4, "b4")}));
    const auto first = h.answers(1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_FALSE(first[0].complete);
    EXPECT_EQ(first[0].ids, (Ids{id(1), id(3)}));
    EXPECT_EQ(first[0].unread, (Ids{id(2), id(4)}));

    listing.let_go();
    const auto told = h.answers(2);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_FALSE(told[1].complete) << "the text past its preview is not read yet";
    EXPECT_EQ(told[1].ids, (Ids{id(1), id(3)}));
    EXPECT_EQ(told[1].unread, Ids{id(4)});

    reading.let_go();
    const auto all = h.answers_to_complete();
    ASSERT_FALSE(all.empty());
    EXPECT_TRUE(all.back().complete);
    EXPECT_EQ(all.back().ids, (Ids{id(1), id(3), id(4)}));
    // The files being read when the sizes came were not queued again.
    h.stop();
    for (const char* file : {"b1", "b2", "b3", "b4"}) EXPECT_LE(h.blobs.opened(file), 1) << file;
}

// Once the reading ahead has read a text, its file decides every answer,
// whatever its preview said and whenever the files' sizes were told: a
// file of its saved size that holds another text, and a preview longer
// than its saved text can be, which no answer ever uses.
TEST(SearchWorker, OnceATextIsReadItsFileDecides) {
    const auto too_long = [] {
        store::HistoryEntry e = saved_text(2, "b2", u"plum");
        e.meta.preview = "kiwi pie, more than the four characters saved";
        return e;
    };
    struct Case {
        const char* typed;
        Ids files_say;
    };
    const Case cases[] = {
        {"kiwi", {}}, {"lime", {id(1)}}, {"plum", {id(2)}}, {"pie", {}}, {"salad", {id(1)}}, {"kiwi", {}},
    };
    // Either entry newer, the sizes told before any file is read or after
    // every file was.
    for (const bool first_newer : {true, false})
    for (const bool told_late : {false, true}) {
        SCOPED_TRACE(testing::Message() << "first newer " << first_newer << ", told late " << told_late);
        std::deque<store::HistoryEntry> history{saved_text(1, "b1", u"kiwi salad"), too_long()};
        if (!first_newer) std::swap(history[0], history[1]);
        Harness h({}, history_store(std::move(history)));
        h.blobs.files = {{"b1", unicode_text(u"lime salad")}, {"b2", unicode_text(u"plum")}};
        h.context.read_ahead.emplace();  // the worker reads each file itself
        ReaderThreads reader_threads;
        Gate listing;
        if (told_late) {
            h.context.read_ahead->start_thread = reader_threads.starter();  // the sizes are told beside it
            hold_listing(h, listing);
        }
        const auto candidates = [] { return std::vector{blob(1, "b1"), blob(2, "b2")}; };
        // Sent before any file is read: the file of the entry with the
        // same size may not be reached yet, the other's preview is never used.
        // While the sizes are not told, only a preview that lacks the text
        // has its file read for the search.
        h.send(search_for(1, told_late ? "lime" : "kiwi", candidates()));
        h.start();
        for (const auto& answer : h.answers_to_complete())
            EXPECT_EQ(std::ranges::find(answer.ids, id(2)), answer.ids.end());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while ((h.blobs.opened("b1") == 0 || h.blobs.opened("b2") == 0) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        uint64_t generation = 1;
        for (const int round : {0, 1}) {
            if (round == 1 && !told_late) break;
            if (round == 1) listing.let_go();
            for (const auto& c : cases) {
                SCOPED_TRACE(c.typed);
                h.send(search_for(++generation, c.typed, candidates()));
                for (const auto& answer : h.answers_to_complete()) EXPECT_EQ(answer.ids, c.files_say);
            }
        }
        EXPECT_EQ(h.blobs.opened("b1"), 1);
        EXPECT_EQ(h.blobs.opened("b2"), 1);
    }
}

// Hiding the viewer lets its texts go: a file removed outside the program
// after its text was read answers as it then is once the viewer is shown
// again, and the entry matches by its title only.
TEST(SearchWorker, AFileRemovedBeforeAHideIsNotFoundAfterIt) {
    std::deque<store::HistoryEntry> history{saved_text(1, "gone", u"kiwi jam", "Jar"), saved_text(2, "kept", u"kiwi pie")};
    Harness h({}, history_store(std::move(history)));
    h.blobs.files = {{"gone", unicode_text(u"kiwi jam")}, {"kept", unicode_text(u"kiwi pie")}};
    h.context.read_ahead.emplace();
    const auto candidates = [] { return std::vector{blob(1, "gone", "Jar"), blob(2, "kept")}; };
    h.start();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((h.blobs.opened("gone") == 0 || h.blobs.opened("kept") == 0) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(h.matches(search_for(1, "kiwi", candidates())), (Ids{id(1), id(2)}));

    h.blobs.files.erase("gone");
    h.send(search::ClearTextCache{});
    h.send(search::ViewerShown{});
    h.send(search_for(2, "kiwi", candidates()));
    const auto answers = h.answers_to_complete();
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(answers.back().ids, Ids{id(2)});
    for (const auto& answer : answers) EXPECT_EQ(std::ranges::count(answer.ids, id(1)), 0) << "not even early";
    EXPECT_EQ(h.matches(search_for(3, "jar", candidates())), Ids{id(1)});
    EXPECT_EQ(h.matches(search_for(4, "jam", candidates())), Ids{});
    EXPECT_EQ(h.blobs.opened("kept"), 2) << "read again once shown";
}

// Shown again, the viewer answers a key whole from the previews that the
// files read before the hide bore out, once the planning has put them at
// hand, without waiting for the listing or opening a file. The listing then tells those files
// again: a file removed meanwhile belies its preview, and a pass that waits
// for another text decides that entry by its file before it answers whole.
TEST(SearchWorker, AfterAShowThePreviewsTheFilesBoreOutAnswerWholeUntilTheListingTellsOtherwise) {
    const std::u16string zs(300, u'z');
    std::deque<store::HistoryEntry> history{saved_text(1, "b1", u"kiwi jam", "Jar"), saved_text(2, "b2", u"kiwi pie"),
                                            saved_text(3, "b3", u"plum"), saved_text(4, "b4", zs + u"kiwi")};
    Harness h({}, history_store(std::move(history)));
    h.blobs.files = {{"b1", unicode_text(u"kiwi jam")}, {"b2", unicode_text(u"kiwi pie")},
                     {"b3", unicode_text(u"plum")}, {"b4", unicode_text(zs + u"kiwi")}};
    ReaderThreads reader_threads;
    read_ahead_on_threads(h.context, std::chrono::milliseconds(1000), reader_threads);
    std::atomic<bool> shown = false;
    Gate listing, fourth;
    h.context.blob_sizes = [&shown, sizes = h.blobs.sizer(), gate = listing.waiter()](std::span<const std::string> names) {
        if (shown) gate.wait();
        return sizes(names);
    };
    h.blobs.on_open = [&shown, gate = fourth.waiter()](std::string_view name) {
        if (shown && name == "b4") gate.wait();
    };
    h.start();
    for (const char* file : {"b1", "b2", "b3", "b4"}) h.blobs.wait_opened(file);
    EXPECT_EQ(h.matches(search_for(1, "kiwi", {blob(1, "b1", "Jar"), blob(2, "b2"), blob(3, "b3"), blob(4, "b4")})),
              (Ids{id(1), id(2), id(4)}));

    shown = true;
    h.send(search::ClearTextCache{});
    h.send(search::ViewerShown{});
    h.send(search_for(2, "kiwi", {blob(1, "b1", "Jar"), blob(2, "b2"), blob(3, "b3")}));
    const auto unlisted = h.answers_to_complete();
    ASSERT_FALSE(unlisted.empty());
    EXPECT_TRUE(unlisted.back().complete);
    EXPECT_EQ(unlisted.back().ids, (Ids{id(1), id(2)}));
    for (const char* file : {"b1", "b2", "b3"}) EXPECT_EQ(h.blobs.opened(file), 1) << file;

    // Removed before the listing tells it, while no reader reads.
    h.blobs.files.erase("b1");
    h.send(search_for(3, "kiwi", {blob(1, "b1", "Jar"), blob(2, "b2"), blob(3, "b3"), blob(4, "b4")}));
    const auto first = h.answers(1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_FALSE(first[0].complete);
    EXPECT_EQ(first[0].ids, (Ids{id(1), id(2)}));
    EXPECT_EQ(first[0].unread, Ids{id(4)});
    listing.let_go();
    // Its file is looked for again once the listing is taken in.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (h.blobs.opened("b1") < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    fourth.let_go();
    const auto answers = h.answers_to_complete();
    ASSERT_FALSE(answers.empty());
    EXPECT_TRUE(answers.back().complete);
    EXPECT_EQ(answers.back().ids, (Ids{id(2), id(4)}));
    EXPECT_EQ(h.matches(search_for(4, "jar", {blob(1, "b1", "Jar"), blob(2, "b2")})), Ids{id(1)});
}

// Files changed by hand while the viewer is hidden, and the viewer hidden
// and shown again while the listing that its show began still runs: the
// previews that the files bore out before the first hide answer whole only
// until a listing begun after the last hide has told their files; the
// complete answers after it follow the files. The readers are held at
// another entry's file meanwhile, as busy readers are.
TEST(SearchWorker, AfterQuickHidesAndShowsTheCompleteAnswerFollowsTheFilesOnceAListingBegunAfterTheLastHideIsDone) {
    const std::u16string zs(300, u'z');
    for (const int hides : {1, 2}) {
        SCOPED_TRACE(testing::Message() << hides << " hides");
        // Before the harness: the worker's threads look at it to their end.
        struct Watch {
            std::mutex mutex;
            std::condition_variable changed;
            int hides = 0;  // so far
            bool first_listing_begun = false, planned_after_last_show = false, listed_after_last_hide = false;
            std::set<std::thread::id> listing_after_last_hide;
        } watch;
        // The entry held is the newest, with a preview that is not its whole
        // text: its file comes first in the reading ahead.
        std::deque<store::HistoryEntry> history{saved_text(9, "held", zs), saved_text(1, "b1", u"kiwi jam"),
                                                saved_text(2, "b2", u"kiwi pie"), saved_text(3, "b3", u"plum")};
        Harness h({}, history_store(std::move(history)));
        h.blobs.files = {{"held", unicode_text(zs)}, {"b1", unicode_text(u"kiwi jam")},
                         {"b2", unicode_text(u"kiwi pie")}, {"b3", unicode_text(u"plum")}};
        ReaderThreads reader_threads;
        read_ahead_on_threads(h.context, std::chrono::milliseconds(1000), reader_threads);
        Gate reading, first_listing;
        h.blobs.on_open = [&watch, gate = reading.waiter()](std::string_view name) {
            bool hold = false;
            {
                std::lock_guard lock(watch.mutex);
                hold = watch.hides > 0 && name == "held";
            }
            if (hold) gate.wait();
        };
        h.context.blob_sizes = [&watch, hides, sizes = h.blobs.sizer(), gate = first_listing.waiter()](
                                   std::span<const std::string> names) {
            bool hold = false;
            {
                std::lock_guard lock(watch.mutex);
                if (watch.hides == hides) watch.listing_after_last_hide.insert(std::this_thread::get_id());
                hold = watch.hides == 1 && !std::exchange(watch.first_listing_begun, true);
                watch.changed.notify_all();
            }
            if (hold) gate.wait();
            return sizes(names);
        };
        h.context.read_ahead->start_thread = [&watch, start = reader_threads.starter()](std::function<void()> body) {
            return start([&watch, body = std::move(body)] {
                body();
                std::lock_guard lock(watch.mutex);
                if (watch.listing_after_last_hide.contains(std::this_thread::get_id())) {
                    watch.listed_after_last_hide = true;
                    watch.changed.notify_all();
                }
            });
        };
        h.context.read_ahead->before_plan_slice = [&watch, hides] {
            std::lock_guard lock(watch.mutex);
            if (watch.hides == hides) watch.planned_after_last_show = true;
            watch.changed.notify_all();
        };
        const auto wait_for = [&watch](const bool& flag) {
            std::unique_lock lock(watch.mutex);
            return watch.changed.wait_for(lock, std::chrono::seconds(30), [&flag] { return flag; });
        };
        const auto candidates = [] { return std::vector{blob(1, "b1"), blob(2, "b2"), blob(3, "b3")}; };
        h.start();
        for (const char* file : {"held", "b1", "b2", "b3"}) h.blobs.wait_opened(file);
        EXPECT_EQ(h.matches(search_for(1, "kiwi", {blob(9, "held"), blob(1, "b1"), blob(2, "b2"), blob(3, "b3")})),
                  (Ids{id(1), id(2)}));

        // Changed by hand, each to another size, while the viewer is hidden.
        h.blobs.files["b1"] = unicode_text(u"plum tart pie");
        h.blobs.files["b3"] = unicode_text(u"kiwi tart");
        for (int hide = 1; hide <= hides; ++hide) {
            {
                std::lock_guard lock(watch.mutex);
                watch.hides = hide;
            }
            h.send(search::ClearTextCache{});
            h.send(search::ViewerShown{});
            if (hide == 1) {
                ASSERT_TRUE(wait_for(watch.first_listing_begun));
            }
        }
        if (hides > 1) {
            // The last show's planning ends before the first listing does: a
            // key sent as its slice begins is answered after it.
            ASSERT_TRUE(wait_for(watch.planned_after_last_show));
            (void)h.matches(search_for(2, "zzz", candidates()));
        }
        first_listing.let_go();
        EXPECT_TRUE(wait_for(watch.listed_after_last_hide)) << "no listing began after the last hide";

        EXPECT_EQ(h.matches(search_for(3, "kiwi", candidates())), (Ids{id(2), id(3)}));
        EXPECT_EQ(h.matches(search_for(4, "plum", candidates())), Ids{id(1)});
    }
}

// Hidden and shown again, the viewer has its texts read ahead planned from
// the show on, before its first key; that key is answered without waiting
// for the planning, which goes on once it has its first answer. Here the
// planning is held at its second slice until the key is sent, and at its
// third until the first answer came.
TEST(SearchWorker, TheFirstKeyAfterAShowDoesNotWaitForThePlanning) {
    std::deque<store::HistoryEntry> history;
    const auto text = [](uint8_t n) { return n % 2 ? u"kiwi" : u"plum"; };
    for (uint8_t n = 1; n <= 6; ++n) history.push_back(saved_text(n, "b" + std::to_string(n), text(n)));
    Harness h({}, history_store(std::move(history)));
    for (uint8_t n = 1; n <= 6; ++n) h.blobs.files["b" + std::to_string(n)] = unicode_text(text(n));
    ReaderThreads reader_threads;
    read_ahead_on_threads(h.context, std::chrono::milliseconds(1000), reader_threads);
    h.context.read_ahead->plan_slice = 1;
    std::atomic<bool> shown = false;
    std::atomic<int> slices = 0;
    Gate key_sent, first_answer;
    std::promise<void> second_slice;
    h.context.read_ahead->before_plan_slice = [&, key = key_sent.waiter(), first = first_answer.waiter()] {
        if (!shown) return;
        const int n = ++slices;
        if (n == 2) {
            second_slice.set_value();
            key.wait();
        } else if (n == 3) {
            first.wait();
        }
    };
    h.start();
    for (uint8_t n = 1; n <= 6; ++n) h.blobs.wait_opened("b" + std::to_string(n));

    shown = true;
    h.send(search::ClearTextCache{});
    h.send(search::ViewerShown{});
    second_slice.get_future().wait();
    std::vector<search::SearchCandidate> candidates;
    for (uint8_t n = 1; n <= 6; ++n) candidates.push_back(blob(n, "b" + std::to_string(n)));
    h.send(search_for(1, "kiwi", candidates));
    key_sent.let_go();
    const auto first = h.answers(1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_FALSE(first[0].complete);
    EXPECT_LE(slices, 3) << "answered while the planning is held";
    first_answer.let_go();
    const auto answers = h.answers_to_complete();
    ASSERT_FALSE(answers.empty());
    EXPECT_TRUE(answers.back().complete);
    EXPECT_EQ(answers.back().ids, (Ids{id(1), id(3), id(5)}));
}

// Saved texts that hold "kiwi" (200 unless told), read ahead on threads
// that give way to a search holding the turn.
struct KiwiTexts {
    explicit KiwiTexts(uint8_t count = 200) : count(count) {
        for (uint8_t n = 1; n <= count; ++n) {
            harness.blobs.files["b" + std::to_string(n)] = unicode_text(u"kiwi");
            candidates.push_back(blob(n, "b" + std::to_string(n)));
        }
        read_ahead_on_threads(harness.context, std::chrono::milliseconds(1000), reader_threads);
        harness.context.first_rows_turn = turn;
    }
    static std::deque<store::HistoryEntry> history(uint8_t count) {
        std::deque<store::HistoryEntry> entries;
        for (uint8_t n = 1; n <= count; ++n) entries.push_back(saved_text(n, "b" + std::to_string(n), u"kiwi"));
        return entries;
    }
    void wait_read() {
        for (uint8_t n = 1; n <= count; ++n) harness.blobs.wait_opened("b" + std::to_string(n));
    }

    uint8_t count;
    Harness harness{{}, history_store(history(count))};
    ReaderThreads reader_threads;
    std::vector<search::SearchCandidate> candidates;
    std::shared_ptr<search::FirstRowsTurn> turn = std::make_shared<search::FirstRowsTurn>();
};

// The planning that a show begins takes the store's data lock a slice at a
// time, which the user interface needs to send a search: while a search is
// on its way, no slice begins.
TEST(SearchWorker, ThePlanningOfAShowWaitsWhileASearchIsOnItsWay) {
    KiwiTexts texts(4);
    auto& h = texts.harness;
    h.context.read_ahead->plan_slice = 1;
    std::atomic<bool> shown = false;
    std::mutex mutex;
    std::vector<std::chrono::steady_clock::time_point> slices;
    h.context.read_ahead->before_plan_slice = [&] {
        if (!shown) return;
        std::lock_guard lock(mutex);
        slices.push_back(std::chrono::steady_clock::now());
    };
    h.start();
    texts.wait_read();

    h.send(search::ClearTextCache{});
    constexpr auto kOnItsWay = std::chrono::milliseconds(300);
    const auto held_at = std::chrono::steady_clock::now();
    h.context.first_rows_turn->hold_for(kOnItsWay);
    shown = true;
    h.send(search::ViewerShown{});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    const auto planned = [&] {
        std::lock_guard lock(mutex);
        return slices.size() >= 4;
    };
    while (!planned() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::lock_guard lock(mutex);
    ASSERT_GE(slices.size(), 4u) << "the planning goes on once the turn comes back";
    EXPECT_GE(slices.front() - held_at, kOnItsWay) << "no slice while the search was on its way";
}

// The end of that planning, and the listing of the previews' files that it
// begins on a thread of its own, allocate once an entry, beside the user
// interface's look at the store for a search: while a search holds the
// turn, each waits.
TEST(SearchWorker, TheEndOfAShowsPlanningAndItsListingWaitWhileASearchIsOnItsWay) {
    KiwiTexts texts(4);
    auto& h = texts.harness;
    const auto& turn = texts.turn;
    h.context.read_ahead->plan_slice = 1;
    constexpr auto kOnItsWay = std::chrono::milliseconds(300);
    using Clock = std::chrono::steady_clock;
    std::atomic<bool> shown = false;
    std::mutex mutex;
    std::optional<Clock::time_point> last_slice, check_started, listed;
    int slices = 0;
    h.context.read_ahead->before_plan_slice = [&] {
        std::lock_guard lock(mutex);
        // The key's search comes as the last slice begins.
        if (shown && ++slices == 4) {
            last_slice = Clock::now();
            turn->hold_for(kOnItsWay);
        }
    };
    h.context.read_ahead->start_thread = [&, start = texts.reader_threads.starter()](std::function<void()> body) {
        {
            std::lock_guard lock(mutex);
            // Another key comes as the check begins.
            if (shown && !check_started) {
                check_started = Clock::now();
                turn->hold_for(kOnItsWay);
            }
        }
        return start(std::move(body));
    };
    h.context.blob_sizes = [&, sizes = h.blobs.sizer()](std::span<const std::string> names) {
        {
            std::lock_guard lock(mutex);
            if (shown && !listed) listed = Clock::now();
        }
        return sizes(names);
    };
    h.start();
    texts.wait_read();
    // The listing of the start told its files; the show's has them told again.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    h.send(search::ClearTextCache{});
    shown = true;
    h.send(search::ViewerShown{});
    const auto all_told = [&] {
        std::lock_guard lock(mutex);
        return listed.has_value();
    };
    while (!all_told() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::lock_guard lock(mutex);
    ASSERT_TRUE(listed) << "the listing comes once the turn is back";
    ASSERT_TRUE(last_slice && check_started);
    EXPECT_GE(*check_started - *last_slice, kOnItsWay) << "the planning ended while the search was on its way";
    EXPECT_GE(*listed - *check_started, kOnItsWay) << "the listing began while the search was on its way";
}

// A key during a show's planning: the slice under way ends at once, the key
// is answered from the previews at hand, and the rest of the planning
// waits until those first rows are drawn.
TEST(SearchWorker, AKeyDuringAShowsPlanningIsAnsweredBeforeTheRestOfItAfterItsFirstRowsAreDrawn) {
    KiwiTexts texts;
    auto& h = texts.harness;
    const auto& candidates = texts.candidates;
    const auto& turn = texts.turn;
    using Clock = std::chrono::steady_clock;
    std::atomic<bool> shown = false;
    std::mutex mutex;
    std::vector<Clock::time_point> slices;
    h.context.read_ahead->before_plan_slice = [&] {
        if (!shown) return;
        std::lock_guard lock(mutex);
        slices.push_back(Clock::now());
        if (slices.size() > 1) return;
        // The key's search comes as the show's first slice begins.
        turn->hold_for(std::chrono::seconds(10));
        h.sender().send(search_for(2, "kiwi", candidates));
    };
    // The rows take long to draw: the pass's grace after its first answer
    // does not end before they are.
    std::atomic<int> answers_after_show = 0;
    h.context.wake = [&] {
        if (shown && ++answers_after_show == 1) turn->hold_for(std::chrono::seconds(10));
    };
    h.start();
    texts.wait_read();

    h.send(search::ClearTextCache{});
    shown = true;
    h.send(search::ViewerShown{});
    const auto& first = h.answers(1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_FALSE(first[0].complete) << "answered before the planning's end";
    EXPECT_FALSE(first[0].ids.empty()) << "from the previews of the slice that ended early";
    const auto drawn_at = Clock::now() + std::chrono::milliseconds(50);
    std::this_thread::sleep_until(drawn_at);
    turn->go_on();
    const auto answers = h.answers_to_complete();
    ASSERT_FALSE(answers.empty());
    ASSERT_TRUE(answers.back().complete);
    EXPECT_EQ(answers.back().ids.size(), std::size_t{texts.count});
    std::lock_guard lock(mutex);
    ASSERT_GE(slices.size(), 2u);
    EXPECT_GE(slices[1], drawn_at) << "the rest of the planning went on beside the first rows";
}

// So is a key during the planning that start begins, which otherwise goes
// on whatever waits.
TEST(SearchWorker, AKeyDuringTheStartsPlanningIsAnsweredBeforeTheRestOfIt) {
    KiwiTexts texts;
    auto& h = texts.harness;
    const auto& candidates = texts.candidates;
    const auto& turn = texts.turn;
    h.context.read_ahead->plan_slice = 100;
    std::atomic<int> slices = 0, answered_before_the_rest = -1;
    h.context.read_ahead->before_plan_slice = [&] {
        const int n = ++slices;
        if (n == 2) answered_before_the_rest = h.wakes.load();
        if (n > 1) return;
        turn->hold_for(std::chrono::seconds(10));
        h.sender().send(search_for(1, "kiwi", candidates));
    };
    const auto& first = h.answers(1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_FALSE(first[0].complete);
    turn->go_on();
    const auto answers = h.answers_to_complete();
    ASSERT_FALSE(answers.empty());
    ASSERT_TRUE(answers.back().complete);
    EXPECT_EQ(answers.back().ids.size(), std::size_t{texts.count});
    EXPECT_EQ(answered_before_the_rest, 1) << "the planning went on while the key waited";
}

// The turn held for a search on its way, or for the rows of its answer
// after its pass, comes back once those rows are drawn, but not while a pass
// holds it; a pass that ends does not cut short the hold of the next key.
TEST(FirstRowsTurn, ComesBackOnceTheRowsAreDrawnUnlessAPassHoldsIt) {
    search::FirstRowsTurn on_its_way;
    on_its_way.hold_for(std::chrono::seconds(10));
    on_its_way.go_on();
    EXPECT_FALSE(on_its_way.held());

    search::FirstRowsTurn passed;
    passed.hold();
    passed.go_on();
    EXPECT_TRUE(passed.held()) << "a partial answer drawn while its pass goes on";
    passed.release(std::chrono::seconds(10));
    EXPECT_TRUE(passed.held());
    passed.go_on();
    EXPECT_FALSE(passed.held());

    search::FirstRowsTurn next_key;
    next_key.hold();
    next_key.hold_for(std::chrono::seconds(10));
    next_key.release(std::chrono::milliseconds(0));
    EXPECT_TRUE(next_key.held()) << "a pass that ends shortens no hold for the next key's search";
}

// A search typed while the texts are still being read is answered at once
// from the titles and the texts read so far, then completed as the rest is
// read: its last answer is that of a search over fully read texts, and no
// earlier answer shows a row that the last one lacks.
TEST(SearchWorker, AnswersGivenDuringTheReadingAreCompletedToThoseOfAFullRead) {
    const search::TextCacheLimits limits{256, 1 << 20};
    const auto text_entry = [](uint8_t n, std::string blob, std::optional<std::string> title) {
        store::HistoryEntry entry;
        entry.meta.id = id(n);
        entry.meta.title = std::move(title);
        entry.meta.formats.push_back({"CF_UNICODETEXT", 13, std::move(blob), 8, std::nullopt});
        return entry;
    };
    std::deque<store::HistoryEntry> history;
    history.push_back(text_entry(1, "b1", std::nullopt));
    history.push_back(text_entry(2, "b2", "Alpha title"));
    history.push_back(text_entry(3, "missing", "Gamma"));  // never readable
    history.push_back(text_entry(4, "b4", std::nullopt));
    history.push_back(text_entry(5, "long", std::nullopt));  // beyond what the cache keeps: streamed
    history.push_back(text_entry(6, "broken", std::nullopt));  // an odd byte count and an unpaired surrogate
    store::HistoryEntry in_memory;
    in_memory.meta.id = id(7);
    in_memory.data = std::make_shared<const std::vector<store::StoredFormat>>(
        std::vector<store::StoredFormat>{text_format(u"beta in memory")});
    history.push_back(std::move(in_memory));
    history.push_back(text_entry(8, "b8", std::nullopt));
    auto store = std::make_shared<store::Store>("data", config::make_shared_config({}), std::move(history),
                                                store::PinnedList{}, true);
    const std::map<std::string, Bytes, std::less<>> files{
        {"b1", unicode_text(u"alpha beta")},
        {"b2", unicode_text(u"nothing here")},
        {"b4", unicode_text(u"GAMMA ALPHA")},
        {"long", unicode_text(std::u16string(300, u'z') + u"alpha")},
        {"broken", [] { auto b = unicode_text(u"beta \xD800" u"delta"); b.insert(b.end() - 2, 0x41); return b; }()},
        {"b8", unicode_text(u"the last beta")},
    };
    const auto candidates = [] {
        return std::vector{blob(1, "b1"), blob(2, "b2", "Alpha title"), blob(3, "missing", "Gamma"), blob(4, "b4"),
                           blob(5, "long"), blob(6, "broken"), memory(7), blob(8, "b8")};
    };

    struct Case { const char* typed; Ids full; };
    const Case cases[] = {
        {"alpha", {id(1), id(2), id(4), id(5)}},
        {"beta", {id(1), id(6), id(7), id(8)}},
        {"gamma", {id(3), id(4)}},
        {"\xEF\xBF\xBD", {id(6)}},  // the replacement character of the unpaired surrogate
        {"title", {id(2)}},
        {"nowhere", {}},
    };
    bool answered_early = false;
    // Read by the worker itself, and by threads beside it.
    for (const std::size_t threads : {0, 2})
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        SCOPED_TRACE(threads);
        Harness full(limits, store);
        full.blobs.files = files;
        EXPECT_EQ(full.matches(search_for(1, c.typed, candidates())), c.full) << "a search over fully read texts";

        Harness h(limits, store);
        h.blobs.files = files;
        h.context.read_ahead.emplace();
        ReaderThreads reader_threads;
        h.context.read_ahead->threads = threads;
        h.context.read_ahead->start_thread = reader_threads.starter();
        // Typed as the reading begins: the first file opened sends it.
        std::atomic<bool> sent = false;
        h.blobs.on_open = [&](std::string_view) {
            if (!sent.exchange(true)) h.sender().send(search_for(1, c.typed, candidates()));
        };
        std::vector<search::SearchResults> answers;
        for (std::size_t n = 1; answers.empty() || !answers.back().complete; ++n) {
            answers = h.answers(n);
            if (answers.size() < n) break;
        }
        ASSERT_FALSE(answers.empty());
        EXPECT_TRUE(answers.back().complete);
        EXPECT_EQ(answers.back().ids, c.full);
        for (const auto& answer : answers) {
            for (const auto& matched : answer.ids) EXPECT_NE(std::ranges::find(c.full, matched), c.full.end());
            answered_early = answered_early || !answer.complete;
            // What an early answer lacks of the full one, it names as unread.
            for (const auto& matched : c.full) {
                if (!answer.complete && std::ranges::find(answer.ids, matched) == answer.ids.end()) {
                    EXPECT_NE(std::ranges::find(answer.unread, matched), answer.unread.end());
                }
            }
            for (const auto& unread : answer.unread) EXPECT_EQ(std::ranges::find(answer.ids, unread), answer.ids.end());
            if (answer.complete) {
                EXPECT_TRUE(answer.unread.empty());
            }
        }
        // Once complete, the same search is answered from what was read,
        // and the readers' threads have ended.
        EXPECT_TRUE(reader_threads.all_ended());
        const auto opens = h.blobs.opens;
        EXPECT_EQ(h.matches(search_for(2, c.typed, candidates())), c.full);
        for (const auto& [name, count] : opens) {
            if (name != "missing") {
                EXPECT_EQ(h.blobs.opens[name], count) << name;
            }
        }
    }
    EXPECT_TRUE(answered_early) << "the searches were typed before the texts were read";
}

// What a reading of a text too long to keep found is kept for its file, by
// the needles it was searched for and what they imply.
TEST(SearchWorker, WhatALongTextHoldsIsKeptForItsFile) {
    search::TextCache cache;
    const uint64_t file = search::TextCache::file_key("long");
    cache.put_long_text_verdict(id(1), file, "needle", true);
    cache.put_long_text_verdict(id(1), file, "zz", false);
    struct Case { const char* needle; std::optional<bool> holds; };
    const Case cases[] = {
        {"needle", true}, {"eed", true},    // what a held needle contains
        {"zz", false}, {"azzb", false},     // what contains a lacking one
        {"needles", std::nullopt}, {"z", std::nullopt}, {"other", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(cache.long_text_holds(id(1), file, c.needle), c.holds) << c.needle;
    EXPECT_EQ(cache.long_text_holds(id(1), search::TextCache::file_key("another"), "needle"), std::nullopt)
        << "another file of the entry";
    EXPECT_EQ(cache.long_text_holds(id(2), file, "needle"), std::nullopt);
    cache.put_long_text_verdict(id(1), file, "needle", false);  // the newest reading counts
    EXPECT_EQ(cache.long_text_holds(id(1), file, "needle"), false);
    cache.keep_only({id(2)});
    EXPECT_EQ(cache.long_text_holds(id(1), file, "zz"), std::nullopt) << "let go with its entry";
}

// The cache counts the memory its texts and beginnings keep: each block once,
// from its first text kept to its last let go.
TEST(SearchWorker, TheCacheCountsEachBlockItsTextsKeepOnce) {
    search::FoldBuffer fold;
    const search::FoldedText a = fold.utf8("First"), b = fold.utf8("Second");
    ASSERT_EQ(a.block(), b.block());
    const search::FoldedText own = fold.utf8(std::string(300 << 10, 'x'));  // long: a block of its own
    search::TextCache cache({1 << 20, a.block_size()});
    const uint64_t file = search::TextCache::file_key("f");
    EXPECT_TRUE(cache.has_room(a));
    cache.put(id(1), file, a);
    EXPECT_EQ(cache.bytes(), a.block_size());
    EXPECT_TRUE(cache.has_room(b)) << "its block is counted already";
    EXPECT_FALSE(cache.has_room(own));
    cache.put_beginning(id(2), file, b, false);
    cache.put(id(2), file, b);  // its text read: the beginning goes
    EXPECT_EQ(cache.bytes(), a.block_size());
    cache.keep_only({id(2)});
    EXPECT_EQ(cache.bytes(), a.block_size()) << "the other text still keeps the block";
    cache.keep_only({});
    EXPECT_EQ(cache.bytes(), 0u);
}

// After a capture the viewer sends its search again over new candidates.
// Texts too long to keep are not read again for a needle they were searched
// for, so no answer leaves them out: only the new entry waits to be read.
TEST(SearchWorker, ASearchSentAgainAfterACaptureKeepsTheLongTextsItDecided) {
    Harness h({256, 1 << 20});
    h.context.read_ahead.emplace();  // answers early; with no store nothing is read ahead
    h.blobs.files["long1"] = unicode_text(std::u16string(300, u'z') + u"needle");
    h.blobs.files["long2"] = unicode_text(std::u16string(300, u'z'));
    h.blobs.files["short"] = unicode_text(u"a needle");
    h.blobs.files["new"] = unicode_text(u"new needle");
    std::vector<search::SearchCandidate> candidates{blob(1, "long1"), blob(2, "long2"), blob(3, "short")};
    EXPECT_EQ(h.matches(search_for(1, "needle", candidates)), (Ids{id(1), id(3)}));

    candidates.insert(candidates.begin(), blob(4, "new"));
    h.send(search_for(2, "needle", candidates));
    std::vector<search::SearchResults> answers;
    for (std::size_t n = 1; answers.empty() || !answers.back().complete; ++n) {
        answers = h.answers(n);
        if (answers.size() < n) break;
    }
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].ids, (Ids{id(1), id(3)})) << "the early answer keeps the long text";
    EXPECT_EQ(answers[0].unread, Ids{id(4)});
    EXPECT_EQ(answers[1].ids, (Ids{id(4), id(1), id(3)}));

    // After further captures, what the kept needles imply is not read
    // either: a part of a needle held, a needle containing one lacking.
    candidates.insert(candidates.begin(), blob(5, "gone"));
    EXPECT_EQ(h.matches(search_for(3, "EEDL", candidates)), (Ids{id(4), id(1), id(3)}));
    candidates.insert(candidates.begin(), blob(6, "gone too"));
    EXPECT_EQ(h.matches(search_for(4, "zneedle", candidates)), (Ids{id(1)}));
    EXPECT_EQ(h.blobs.opens["long1"], 2) << "needle, zneedle";
    EXPECT_EQ(h.blobs.opens["long2"], 2) << "needle, eedl";
}

// A text that could not be read is tried again once the viewer has been
// hidden and shown (which lets every text go), or when its entry's file
// changes; until then it matches by its title only.
TEST(SearchWorker, AnUnreadableTextIsTriedAgainAfterTheViewerWasHidden) {
    Harness h;
    h.blobs.files["b2"] = unicode_text(u"late");
    EXPECT_EQ(h.matches(search_for(1, "late", {blob(1, "b1", "a title"), blob(2, "b2")})), Ids{id(2)});
    h.blobs.files["b1"] = unicode_text(u"late text");
    EXPECT_EQ(h.matches(search_for(2, "late", {blob(1, "b1", "a title"), blob(2, "b2")})), Ids{id(2)});
    EXPECT_EQ(h.matches(search_for(3, "title", {blob(1, "b1", "a title"), blob(2, "b2")})), Ids{id(1)});

    h.send(search::ClearTextCache{});
    EXPECT_EQ(h.matches(search_for(4, "late", {blob(1, "b1", "a title"), blob(2, "b2")})), (Ids{id(1), id(2)}));
    EXPECT_EQ(h.blobs.opens["b1"], 2);
    EXPECT_EQ(h.blobs.opens["b2"], 2) << "every text is read again";

    // Another file for the same entry is read, whatever was kept of the old.
    h.blobs.files["b2-new"] = unicode_text(u"new");
    EXPECT_EQ(h.matches(search_for(5, "new", {blob(1, "b1", "a title"), blob(2, "b2-new")})), Ids{id(2)});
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
        EXPECT_NE(h.context.cache.find(id(n), search::TextCache::file_key("b" + std::to_string(n))), nullptr) << int{n};
    }
}

// After each copy the next search finds the copy's text read: the text that
// the readers finished last is not left with them, to be read again while
// the search shows an early answer.
TEST(SearchWorker, TheLastCopysTextIsAtHandForTheNextSearch) {
    constexpr uint8_t kCopies = 10;
    auto store = empty_persisted_store();
    Harness h({}, store);
    for (uint8_t n = 1; n <= kCopies; ++n) {
        // Longer than a preview holds: read from its file, and what is
        // looked for lies past its preview.
        h.blobs.files["copy" + std::to_string(n)] =
            unicode_text(u"Copy " + std::u16string(250, static_cast<char16_t>(u'a' + n)) + u" the end");
    }
    // A file takes its time to open, as under Wine, whose server each
    // opening waits for.
    h.blobs.on_open = [](std::string_view) { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
    ReaderThreads reader_threads;
    read_ahead_on_threads(h.context, std::chrono::milliseconds(10), reader_threads);
    h.start();
    std::vector<search::SearchCandidate> candidates;
    Ids copied;
    for (uint8_t n = 1; n <= kCopies; ++n) {
        SCOPED_TRACE(int{n});
        const std::string name = "copy" + std::to_string(n);
        copy_text(*store, id(n), name, h.blobs.files.at(name));
        candidates.insert(candidates.begin(), blob(n, name));
        copied.insert(copied.begin(), id(n));
        ASSERT_EQ(h.blobs.wait_opened(name), 1);
        ASSERT_TRUE(reader_threads.all_ended()) << "the copy's text was read";

        h.send(search_for(n, "end", candidates));
        const auto answers = h.answers_to_complete();
        ASSERT_EQ(answers.size(), 1u) << "no early answer: no text is waited for";
        EXPECT_EQ(answers.front().ids, copied);
        EXPECT_EQ(h.blobs.opened(name), 1);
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
