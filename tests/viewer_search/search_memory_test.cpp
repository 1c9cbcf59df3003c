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

// Texts copied one at a time through a long run, each longer than its
// preview, so read from its file after its copy: the memory that the search
// keeps for them stays near their own bytes, not a block of its own for
// each, and the cache counts what it keeps.
TEST(SearchMemory, TextsCopiedOneAtATimeHoldAboutTheirOwnBytes) {
    constexpr int kCopies = 150;
    auto store = empty_persisted_store();
    Harness h({}, store);
    std::size_t texts = 0;  // their folded bytes
    const auto name = [](int n) { return "copy" + std::to_string(n); };
    for (int n = 1; n <= kCopies; ++n) {
        std::u16string text = u"Copy " + std::u16string(1, static_cast<char16_t>(u'0' + n % 10));
        while (text.size() < 300) text += u" クリップボードの履歴 clipboard history";
        h.blobs.files[name(n)] = unicode_text(text);
        texts += search::fold_utf16(h.blobs.files[name(n)]).size();
    }
    ReaderThreads reader_threads;
    read_ahead_on_threads(h.context, std::chrono::milliseconds(5), reader_threads);
    h.start();
    std::vector<search::SearchCandidate> candidates;
    for (int n = 1; n <= kCopies; ++n) {
        copy_text(*store, static_cast<uint8_t>(n), name(n), h.blobs.files.at(name(n)));
        candidates.insert(candidates.begin(), blob(static_cast<uint8_t>(n), name(n)));
        ASSERT_EQ(h.blobs.wait_opened(name(n)), 1) << n;
    }
    // Every text is in the cache once a search has found them all.
    EXPECT_EQ(h.matches(search_for(1, "clipboard", candidates)).size(), std::size_t{kCopies});
    h.stop();
    ASSERT_TRUE(reader_threads.all_ended());

    const uint64_t counted = h.context.cache.bytes();
    const int64_t held = heap_in_use;
    h.context.cache.clear();
    const auto freed = static_cast<std::size_t>(held - heap_in_use);
    EXPECT_GE(freed, texts) << "clearing the cache gives the texts back";
    EXPECT_LE(freed, 3 * texts) << "texts " << texts << " bytes";
    EXPECT_GE(counted, texts);
    EXPECT_LE(freed - std::min<std::size_t>(freed, counted), texts / 2)
        << "what the cache does not count is its tables alone";
}

}  // namespace
