#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <map>
#include <thread>
#include <string>
#include <vector>

#include "search_fixture.hpp"
#include "viewer_search/search_readers.hpp"
#include "viewer_search/search_text_cache.hpp"

namespace {

using namespace search_test;

// Everything the readers give until they have nothing left, by file name.
std::map<std::string, std::vector<search::TextRead>> take_all(search::TextReaders& readers,
                                                              const std::vector<search::TextJob>& jobs) {
    std::map<uint64_t, std::string> names;
    for (const auto& job : jobs) names[search::TextCache::file_key(job.blob)] = job.blob;
    std::map<std::string, std::vector<search::TextRead>> out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        auto reads = readers.take(std::chrono::milliseconds(5));
        if (reads.empty() && !readers.busy()) break;
        for (auto& read : reads) out[names[read.file]].push_back(std::move(read));
    }
    return out;
}

// Without threads of its own the worker reads each job as it takes it, so
// the order is seen: a search's texts before those read ahead, none twice.
TEST(TextReaders, ASearchsTextsComeBeforeTheOthersAndNoneTwice) {
    FakeBlobs blobs;
    for (const char* name : {"a", "b", "c", "d"}) blobs.files[name] = unicode_text(u"Text");
    search::TextReaders readers({blobs.opener(), 1 << 20, 0, {}, {}});
    readers.read({{id(1), "a"}, {id(2), "b"}, {id(3), "c"}});
    readers.read_first({{id(3), "c"}, {id(4), "d"}});
    std::vector<std::string> order;
    while (readers.busy()) {
        for (const auto& read : readers.take(std::chrono::milliseconds(0))) {
            EXPECT_EQ(read.blob.text, "text");
            for (const char* name : {"a", "b", "c", "d"})
                if (read.file == search::TextCache::file_key(name)) order.emplace_back(name);
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"c", "d", "a", "b"}));
    readers.read({{id(1), "a"}});
    readers.read({{id(2), "b"}});  // replaces what was not begun
    EXPECT_EQ(readers.take(std::chrono::milliseconds(0)).size(), 1u);
    EXPECT_FALSE(readers.busy());
    EXPECT_EQ(blobs.opened("a"), 1);
    EXPECT_EQ(blobs.opened("b"), 2);
}

// On threads every job gives one answer: the folded text, nothing for a
// file that cannot be read, the open file for one longer than the cache
// keeps. The threads end once nothing is left, and start again for more.
TEST(TextReaders, ThreadsReadEveryJobOnceAndEndWhenNothingIsLeft) {
    FakeBlobs blobs;
    std::vector<search::TextJob> jobs;
    for (uint8_t n = 0; n < 200; ++n) {
        const std::string name = "b" + std::to_string(n);
        if (n % 50 != 7) blobs.files[name] = unicode_text(n == 3 ? std::u16string(100, u'X') : u"Some TEXT");
        jobs.push_back({id(n), name});
    }
    ReaderThreads threads;
    std::atomic<int> lowered = 0;
    search::TextReaders readers({blobs.opener(), 64, 3, threads.starter(), [&](bool background) {
                                     if (background) ++lowered;
                                 }});
    readers.set_background(true);
    readers.read(jobs);
    const auto reads = take_all(readers, jobs);
    ASSERT_EQ(reads.size(), jobs.size());
    for (const auto& [name, got] : reads) {
        SCOPED_TRACE(name);
        ASSERT_EQ(got.size(), 1u);
        const auto& blob = got.front().blob;
        if (name == "b3") {
            EXPECT_TRUE(blob.large);
            EXPECT_FALSE(blob.text);
        } else if (!blobs.files.contains(name)) {
            EXPECT_FALSE(blob.large);
            EXPECT_FALSE(blob.text);
        } else {
            EXPECT_EQ(blob.text, "some text");
        }
    }
    EXPECT_GT(lowered, 0) << "reading ahead, the threads lower their priority";
    EXPECT_TRUE(threads.all_ended());

    readers.set_background(false);
    readers.read({{id(1), "b1"}});
    EXPECT_EQ(take_all(readers, {{id(1), "b1"}}).size(), 1u);
    EXPECT_EQ(blobs.opened("b1"), 2);
}

// A search that wants a text that a thread is reading, or has read for the
// worker to take, has it from that reading: no file is read twice.
TEST(TextReaders, ATextBeingReadOrReadIsNotReadAgainForASearch) {
    FakeBlobs blobs;
    for (const char* name : {"a", "b", "c"}) blobs.files[name] = unicode_text(u"Text");
    std::promise<void> a_opened, go_on;
    const std::shared_future<void> going_on = go_on.get_future().share();
    blobs.on_open = [&](std::string_view name) {
        if (name != "a") return;
        a_opened.set_value();
        going_on.wait();
    };
    ReaderThreads threads;
    search::TextReaders readers({blobs.opener(), 1 << 20, 2, threads.starter(), {}});
    const std::vector<search::TextJob> jobs{{id(1), "a"}, {id(2), "b"}, {id(3), "c"}};
    readers.read({jobs[0]});
    a_opened.get_future().wait();
    readers.read_first({jobs[0], jobs[1]});
    go_on.set_value();
    auto reads = take_all(readers, jobs);
    EXPECT_EQ(reads["a"].size(), 1u);
    EXPECT_EQ(reads["b"].size(), 1u);

    readers.read({jobs[2]});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (readers.busy() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    readers.read_first({jobs[2]});
    reads = take_all(readers, jobs);
    EXPECT_EQ(reads["c"].size(), 1u);
    for (const auto& job : jobs) EXPECT_EQ(blobs.opened(job.blob), 1) << job.blob;
    EXPECT_TRUE(threads.all_ended());
}

// Reading ahead of any search leaves the program's other threads the file
// system (Wine's server, at start-up above all): one thread reads. A search
// that waits for texts has them read on every thread.
TEST(TextReaders, ReadingAheadTakesOneThreadAndASearchTakesThemAll) {
    FakeBlobs blobs;
    std::atomic<int> open_now = 0, most_open = 0;
    blobs.on_open = [&](std::string_view) {
        const int now = ++open_now;
        for (int most = most_open; now > most && !most_open.compare_exchange_weak(most, now);) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    blobs.on_read = [&](std::string_view, int) { --open_now; };
    std::vector<search::TextJob> jobs;
    for (uint8_t n = 0; n < 60; ++n) {
        const std::string name = "b" + std::to_string(n);
        blobs.files[name] = unicode_text(u"Text");
        jobs.push_back({id(n), name});
    }
    ReaderThreads threads;
    search::TextReaders readers({blobs.opener(), 64, 3, threads.starter(), {}});
    readers.set_background(true);
    readers.read({jobs.begin(), jobs.begin() + 30});
    EXPECT_EQ(take_all(readers, jobs).size(), 30u);
    EXPECT_EQ(most_open, 1);

    readers.set_background(false);
    readers.read_first({jobs.begin() + 30, jobs.end()});
    EXPECT_EQ(take_all(readers, jobs).size(), 30u);
    EXPECT_GT(most_open, 1);
    EXPECT_TRUE(threads.all_ended());
}

// The threads wait once they hold much that the worker has not taken (it
// may be busy with a long text), and end when the readers are dropped.
TEST(TextReaders, WhatWaitsForTheWorkerStaysBoundedAndDroppingThemEndsTheThreads) {
    FakeBlobs blobs;
    std::vector<search::TextJob> jobs;
    const Bytes text = unicode_text(std::u16string(1 << 20, u'a'));  // 1 MiB folded
    for (uint8_t n = 0; n < 24; ++n) {
        jobs.push_back({id(n), "big" + std::to_string(n)});
        blobs.files[jobs.back().blob] = text;
    }
    ReaderThreads threads;
    {
        search::TextReaders readers({blobs.opener(), 4 << 20, 2, threads.starter(), {}});
        readers.read(jobs);
        const auto opened = [&] {
            int n = 0;
            for (const auto& job : jobs) n += blobs.opened(job.blob);
            return n;
        };
        // Until the reading stands still.
        for (int last = -1; opened() != last && opened() < 24;) {
            last = opened();
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        EXPECT_LT(opened(), 24) << "the threads wait once 16 MiB are held for the worker";
    }
    EXPECT_EQ(*threads.alive, 0);
}

// Whatever thread is left reads ahead: with the first thread ended for want
// of jobs and the second still on a slow file as the reading goes back to
// the background, a job queued then is read once that file is, with no
// search to ask for it.
TEST(TextReaders, AJobQueuedWhileOneThreadEndedAndTheOtherReadsIsRead) {
    FakeBlobs blobs;
    for (const char* name : {"first", "slow", "filler", "later"}) blobs.files[name] = unicode_text(u"Text");
    Gate first_read, slow_read;
    std::promise<void> first_taken, slow_taken;
    blobs.on_open = [&, first = first_read.waiter(), slow = slow_read.waiter()](std::string_view name) {
        if (name == "first") {
            first_taken.set_value();
            first.wait();
        } else if (name == "slow") {
            slow_taken.set_value();
            slow.wait();
        }
    };
    ReaderThreads threads;
    search::TextReaders readers({blobs.opener(), 1 << 20, 2, threads.starter(), {}});
    // The first thread is held on its file, so the second, started for two
    // jobs, takes the slow one; the first then reads the other and ends.
    readers.read({{id(1), "first"}});
    first_taken.get_future().wait();
    readers.read({{id(2), "slow"}, {id(3), "filler"}});
    slow_taken.get_future().wait();
    first_read.let_go();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (*threads.alive > 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(*threads.alive, 1);

    readers.set_background(true);
    readers.read({{id(4), "later"}});
    slow_read.let_go();
    // A bound far above the reading of four short files, even under load.
    const auto start = std::chrono::steady_clock::now();
    std::size_t later = 0;
    while (later == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        for (const auto& read : readers.take(std::chrono::milliseconds(5)))
            if (read.file == search::TextCache::file_key("later")) ++later;
    }
    EXPECT_EQ(later, 1u) << "read without a search";
    EXPECT_TRUE(threads.all_ended());
}

}  // namespace

// Reading ahead waits while a search holds the turn for its first rows, and
// for the moment after it lets it go; a search that waits for texts has
// them read at once, whoever holds the turn.
TEST(TextReaders, ReadingAheadWaitsWhileASearchHoldsTheTurn) {
    FakeBlobs blobs;
    blobs.files = {{"ahead", unicode_text(u"ahead")}, {"wanted", unicode_text(u"wanted")}};
    ReaderThreads threads;
    auto turn = std::make_shared<search::FirstRowsTurn>();
    search::TextReaders readers({blobs.opener(), 64, 2, threads.starter(), {}, turn});
    turn->hold();
    readers.set_background(true);
    readers.read({{id(1), "ahead"}});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(blobs.opened("ahead"), 0) << "read while the turn is held";

    turn->release(std::chrono::milliseconds(200));
    const auto released = std::chrono::steady_clock::now();
    EXPECT_EQ(blobs.wait_opened("ahead"), 1);
    EXPECT_GE(std::chrono::steady_clock::now() - released, std::chrono::milliseconds(190)) << "read before the rows were drawn";
    EXPECT_EQ(take_all(readers, {{id(1), "ahead"}}).size(), 1u);

    turn->hold();
    readers.set_background(false);
    readers.read({{id(2), "wanted"}});
    EXPECT_EQ(take_all(readers, {{id(2), "wanted"}}).size(), 1u);
    turn->release(std::chrono::milliseconds(0));
}
