/*
 * Runs the search worker on its own thread over a store kept in a temporary folder, with text
 * files written under its blobs subfolder. The fixture writes the files, then starts the worker
 * with a wake callback that counts its calls. `matches` sends one search and reads results until a
 * complete one arrives, counting every answer on the way. The test searches the same candidates
 * twice, then drops the channels and expects the thread to join with one wake per answer.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>

#include "search_fixture.hpp"
#include "support/temp_dir.hpp"
#include "viewer_search/search_thread.hpp"

namespace {

using namespace search_test;
using Ids = std::vector<store::EntryId>;

// The worker thread of the program over a store in a temporary folder.
class SearchThread : public ::testing::Test {
protected:
    // `put` writes into this subfolder, so it must exist before any file is written.
    void SetUp() override { std::filesystem::create_directory(dir_ / "blobs"); }

    void put(std::string_view name, const Bytes& bytes) {
        test::write_file(dir_ / "blobs" / name, std::string(bytes.begin(), bytes.end()));
    }

    void start(const std::vector<MemoryEntry>& entries) {
        // The wake callback runs on the worker's thread, which is why `wakes_` is atomic.
        auto worker = search::start_search_worker(memory_store(entries, dir_.path()), [this] { ++wakes_; });
        ASSERT_TRUE(worker.has_value());
        worker_ = std::move(*worker);
    }

    // The complete answer; the answers before it are counted.
    Ids matches(search::Search search) {
        // Kept before the search is moved into `send`, so each answer can be checked against it.
        const uint64_t generation = search.generation;
        worker_.channels.requests.send(std::move(search));
        for (;;) {
            std::optional<search::SearchResults> result;
            const auto status = worker_.channels.results.recv_until(
                std::chrono::steady_clock::now() + std::chrono::seconds(30), result);
            EXPECT_EQ(status, app::RecvStatus::Value);
            // With no result the status check above has already failed; returning empty ends the
            // wait instead of looping.
            if (!result) return {};
            ++answers_;
            EXPECT_EQ(result->generation, generation);
            // Partial answers are counted but not returned; only the complete one is.
            if (result->complete) return result->ids;
        }
    }

    test::TempDir dir_;
    search::SearchWorker worker_;
    std::atomic<int> wakes_ = 0;
    int answers_ = 0;
};

TEST_F(SearchThread, FindsTextsInBlobFilesAndInMemory) {
    put("a_0.bin", unicode_text(u"Quarterly REPORT"));
    put("UPPER_0.BIN", unicode_text(u"report in a file with a capital name"));
    put("greek_0.bin", unicode_text(u"ΟΔΟΣ"));
    // Larger than the cache takes: read from the file in pieces every time.
    std::u16string long_text(1 << 20, u'x');
    long_text += u"report";
    put("long_0.bin", unicode_text(long_text));
    start({{5, {text_format(u"a report in memory")}}, {6, {text_format(u"ΟΔΟΣ")}}});

    const auto candidates = [] {
        // Entry 3's file is missing but its title holds "Report", so it still matches; entry 7,
        // missing with no title, never does.
        return std::vector{blob(1, "a_0.bin"),  blob(2, "UPPER_0.BIN"), blob(3, "missing_0.bin", "Report title"),
                           blob(4, "long_0.bin"), memory(5),            blob(7, "missing_0.bin"),
                           blob(8, "greek_0.bin"), memory(6)};
    };
    // The second pass must give the same ids as the first, whatever the worker kept from it.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(matches(search_for(1, "Report", candidates())), (Ids{id(1), id(2), id(3), id(4), id(5)}));
        EXPECT_EQ(matches(search_for(2, "ΟΔΟΣ", candidates())), (Ids{id(8), id(6)}));
    }

    // Assigning empty channels lets go of the worker's ends, which is what lets its thread end.
    worker_.channels = {};
    EXPECT_TRUE(worker_.thread.join()) << "the worker ends when its channels are let go";
    EXPECT_EQ(wakes_, answers_) << "one wake per answer";
}

}  // namespace
