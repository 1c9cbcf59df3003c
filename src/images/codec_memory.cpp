#include "images/codec_memory.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace dib {
namespace {

// Every block starts with its header; the codec gets the bytes after it. Its
// size keeps those bytes aligned as malloc's are.
struct alignas(16) Header {
    std::size_t capacity;  // bytes usable after the header
    std::size_t used;      // bytes asked for: what a reallocation copies
};
static_assert(sizeof(Header) == 16 && alignof(std::max_align_t) <= 16);

// The smallest page of the systems the program runs on.
constexpr std::size_t kPageSize = 4096;
// How much is made ready between two looks at the clock.
constexpr std::size_t kPrepareStep = std::size_t{1} << 20;

Header* header_of(void* block) { return static_cast<Header*>(block) - 1; }
void* bytes_of(Header* header) { return header + 1; }

class KeptBlocks {
public:
    // The smallest kept block that holds `bytes` and is no more than twice
    // as large, so a small picture does not hold on to a large one's blocks.
    Header* take(std::size_t bytes) {
        std::lock_guard lock(mutex_);
        auto best = blocks_.end();
        for (auto it = blocks_.begin(); it != blocks_.end(); ++it) {
            const std::size_t capacity = (*it)->capacity;
            if (capacity >= bytes && capacity / 2 <= bytes &&
                (best == blocks_.end() || capacity < (*best)->capacity)) {
                best = it;
            }
        }
        if (best == blocks_.end()) return nullptr;
        Header* header = *best;
        blocks_.erase(best);
        bytes_ -= header->capacity;
        return header;
    }

    // False when the block is not kept: the caller frees it.
    bool keep(Header* header) noexcept {
        if (header->capacity > kKeptMemoryLimit) return false;
        std::vector<Header*> evicted;
        try {
            std::lock_guard lock(mutex_);
            std::size_t oldest = 0;
            std::size_t freed = 0;
            while (bytes_ - freed + header->capacity > kKeptMemoryLimit) freed += blocks_[oldest++]->capacity;
            const auto end = blocks_.begin() + static_cast<std::ptrdiff_t>(oldest);
            // Both may fail for want of memory; nothing has changed then.
            evicted.assign(blocks_.begin(), end);
            blocks_.reserve(blocks_.size() + 1);
            blocks_.erase(blocks_.begin(), blocks_.begin() + static_cast<std::ptrdiff_t>(oldest));
            blocks_.push_back(header);
            bytes_ += header->capacity - freed;
        } catch (...) {
            return false;
        }
        for (Header* h : evicted) std::free(h);
        return true;
    }

    void release() noexcept {
        std::vector<Header*> released;
        try {
            std::lock_guard lock(mutex_);
            if (blocks_.empty()) return;
            std::vector<std::size_t> shape;
            for (Header* h : blocks_) shape.push_back(h->capacity);
            last_shape_.swap(shape);
            released.swap(blocks_);
            bytes_ = 0;
        } catch (...) {
            return;  // the lock or the note failed: the blocks stay kept
        }
        for (Header* h : released) std::free(h);
    }

    // The sizes of the blocks that the last release gave back, when nothing
    // is kept now; otherwise none, for the kept blocks are still at hand.
    std::vector<std::size_t> shape_to_prepare() {
        std::lock_guard lock(mutex_);
        if (!blocks_.empty()) return {};
        return last_shape_;
    }

    KeptCodecMemory figures() {
        std::lock_guard lock(mutex_);
        return {blocks_.size(), bytes_};
    }

private:
    std::mutex mutex_;
    std::vector<Header*> blocks_;  // oldest first
    std::size_t bytes_ = 0;
    std::vector<std::size_t> last_shape_;
};

// Never destroyed: the codec may free a block during the program's exit.
KeptBlocks& kept() {
    static KeptBlocks* const blocks = new KeptBlocks;
    return *blocks;
}

Header* kept_block_for(std::size_t bytes) {
    if (bytes < kKeptBlockMinimum) return nullptr;
    try {
        return kept().take(bytes);
    } catch (...) {  // the lock could not be taken: allocate afresh
        return nullptr;
    }
}

Header* new_block(std::size_t bytes, bool zeroed) {
    if (bytes > SIZE_MAX - sizeof(Header)) return nullptr;
    void* raw = zeroed ? std::calloc(1, sizeof(Header) + bytes) : std::malloc(sizeof(Header) + bytes);
    if (raw == nullptr) return nullptr;
    return new (raw) Header{bytes, bytes};
}

void* allocate(std::size_t bytes, bool zeroed) {
    if (Header* header = kept_block_for(bytes)) {
        header->used = bytes;
        if (zeroed) std::memset(bytes_of(header), 0, bytes);
        return bytes_of(header);
    }
    Header* header = new_block(bytes, zeroed);
    return header ? bytes_of(header) : nullptr;
}

}  // namespace

void* codec_allocate(std::size_t bytes) noexcept { return allocate(bytes, false); }

void* codec_allocate_zeroed(std::size_t count, std::size_t size) noexcept {
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    return allocate(count * size, true);
}

void* codec_reallocate(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) return codec_allocate(bytes);
    Header* header = header_of(block);
    if (bytes <= header->capacity) {
        header->used = bytes;
        return block;
    }
    void* moved = codec_allocate(bytes);
    if (moved == nullptr) return nullptr;  // the old block stays as it was
    std::memcpy(moved, block, header->used);
    codec_free(block);
    return moved;
}

void codec_free(void* block) noexcept {
    if (block == nullptr) return;
    Header* header = header_of(block);
    if (header->capacity >= kKeptBlockMinimum && kept().keep(header)) return;
    std::free(header);
}

KeptCodecMemory kept_codec_memory() noexcept {
    try {
        return kept().figures();
    } catch (...) {
        return {};
    }
}

void release_kept_codec_memory() noexcept { kept().release(); }

void prepare_codec_memory(std::chrono::steady_clock::time_point until, BringPagesIn bring_in) noexcept {
    std::vector<std::size_t> shape;
    try {
        shape = kept().shape_to_prepare();
    } catch (...) {
        return;
    }
    const auto in_time = [&] { return std::chrono::steady_clock::now() < until; };
    for (const std::size_t capacity : shape) {
        if (!in_time()) return;
        Header* header = new_block(capacity, false);
        if (header == nullptr) return;  // short of memory: the encode takes its chances
        auto* bytes = static_cast<std::uint8_t*>(bytes_of(header));
        // A step at a time, so that the end of the moment is kept to.
        for (std::size_t step = 0; step < capacity && in_time(); step += kPrepareStep) {
            const std::size_t length = std::min(kPrepareStep, capacity - step);
            if (bring_in) (void)bring_in(bytes + step, length);
            // One write per page brings in what is left; the codec writes the rest.
            auto* page = static_cast<volatile std::uint8_t*>(bytes + step);
            for (std::size_t at = 0; at < length; at += kPageSize) page[at] = 0;
        }
        if (!kept().keep(header)) std::free(header);
    }
}

}  // namespace dib

extern "C" {
void* tavin_codec_malloc(std::size_t bytes) { return dib::codec_allocate(bytes); }
void* tavin_codec_calloc(std::size_t count, std::size_t size) { return dib::codec_allocate_zeroed(count, size); }
void* tavin_codec_realloc(void* block, std::size_t bytes) { return dib::codec_reallocate(block, bytes); }
void tavin_codec_free(void* block) { dib::codec_free(block); }
}
