#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>

#include "search_fixture.hpp"
#include "viewer_search/search_fold.hpp"

// The heap in use, as this program's operator new and delete count it: what
// the search's texts hold is what clearing its cache gives back.
namespace {

std::atomic<int64_t> heap_in_use{0};

// Keeps the size in front of the block, at the alignment malloc gives.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* counted_new(std::size_t size) {
    void* block = std::malloc(size + kHeader);
    if (!block) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    heap_in_use += static_cast<int64_t>(size);
    return static_cast<char*>(block) + kHeader;
}

void counted_delete(void* at) noexcept {
    if (!at) return;
    void* block = static_cast<char*>(at) - kHeader;
    heap_in_use -= static_cast<int64_t>(*static_cast<std::size_t*>(block));
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return counted_new(size); }
void* operator new[](std::size_t size) { return counted_new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return counted_new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept { return operator new(size, nothrow); }
void operator delete(void* at) noexcept { counted_delete(at); }
void operator delete[](void* at) noexcept { counted_delete(at); }
void operator delete(void* at, std::size_t) noexcept { counted_delete(at); }
void operator delete[](void* at, std::size_t) noexcept { counted_delete(at); }
void operator delete(void* at, const std::nothrow_t&) noexcept { counted_delete(at); }
void operator delete[](void* at, const std::nothrow_t&) noexcept { counted_delete(at); }

namespace {

using namespace search_test;

// Ids for more copies than the fixture's small ones tell apart.
store::EntryId copy_id(int n) {
    store::EntryId id;
    id.bytes[14] = static_cast<uint8_t>(n >> 8);
    id.bytes[15] = static_cast<uint8_t>(n);
    return id;
}

// Texts copied one at a time through a long run, each longer than its
// preview, so read from its file after its copy: the memory that the search
// keeps for them stays near their own bytes, not a block of its own for
// each, and the cache counts what it keeps. In a history that keeps only the
// newest entries, the texts of those gone give their memory back as those
// that shared their blocks go too.
TEST(SearchMemory, TextsCopiedOneAtATimeHoldAboutTheirOwnBytes) {
    struct Case {
        int copies;
        std::size_t kept;  // entries the history keeps; 0: all
        std::size_t most;  // times the kept texts' bytes that their memory may be
    };
    // Where old texts go, the block being filled and the one before it may
    // still hold some of them.
    for (const Case c : {Case{150, 0, 3}, Case{400, 20, 4}}) {
        SCOPED_TRACE(testing::Message() << c.copies << " copies, " << c.kept << " kept");
        auto store = empty_persisted_store();
        Harness h({}, store);
        const auto name = [](int n) { return "copy" + std::to_string(n); };
        for (int n = 1; n <= c.copies; ++n) {
            std::u16string text = u"Copy " + std::u16string(1, static_cast<char16_t>(u'0' + n % 10));
            while (text.size() < 300) text += u" クリップボードの履歴 clipboard history";
            h.blobs.files[name(n)] = unicode_text(text);
        }
        ReaderThreads reader_threads;
        read_ahead_on_threads(h.context, std::chrono::milliseconds(5), reader_threads);
        h.start();
        std::vector<search::SearchCandidate> candidates;
        std::size_t texts = 0;  // the folded bytes of those the history keeps
        for (int n = 1; n <= c.copies; ++n) {
            copy_text(*store, copy_id(n), name(n), h.blobs.files.at(name(n)), c.kept);
            candidates.insert(candidates.begin(), {std::nullopt, search::BlobText{name(n)}, copy_id(n)});
            if (c.kept > 0 && candidates.size() > c.kept) candidates.pop_back();
            ASSERT_EQ(h.blobs.wait_opened(name(n)), 1) << n;
        }
        for (const auto& candidate : candidates)
            texts += search::fold_utf16(h.blobs.files.at(std::get<search::BlobText>(candidate.text).blob)).size();
        // Each copy's file was read once, and each text is taken in before the
        // next request: the search finds them all.
        EXPECT_EQ(h.matches(search_for(1, "clipboard", candidates)).size(), candidates.size());
        h.stop();
        ASSERT_TRUE(reader_threads.all_ended());

        const uint64_t counted = h.context.cache.bytes();
        const int64_t held = heap_in_use;
        h.context.cache.clear();
        const auto freed = static_cast<std::size_t>(held - heap_in_use);
        EXPECT_GE(freed, texts) << "clearing the cache gives the texts back";
        EXPECT_LE(freed, c.most * texts) << "texts " << texts << " bytes";
        EXPECT_GE(counted, texts);
        EXPECT_LE(freed - std::min<std::size_t>(freed, counted), texts / 2)
            << "what the cache does not count is its tables alone";
    }
}

}  // namespace
