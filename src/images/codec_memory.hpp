#pragma once

#include <chrono>
#include <cstddef>

// The WebP codec's memory. The codec allocates its working blocks afresh for
// every picture (some 50 MB for a full-HD encode). Under Windows a block that
// large goes back to the system when it is freed and returns as fresh pages
// that fault in one at a time, which made an encode several times slower than
// the work itself. So the Windows build links the codec with its malloc,
// calloc, realloc and free renamed to the functions below (cmake/tavin.cmake),
// and large blocks are kept for the next picture.
namespace dib {

// Blocks of this size or more are kept when the codec frees them; smaller
// ones the C heap keeps well by itself.
inline constexpr std::size_t kKeptBlockMinimum = std::size_t{256} << 10;
// At most this much is kept; the oldest kept blocks go first. Enough for the
// working set of a full-HD encode and its thumbnail, or most of a 4K one.
inline constexpr std::size_t kKeptMemoryLimit = std::size_t{160} << 20;

// malloc, calloc, realloc and free for the codec: null when out of memory,
// blocks aligned like malloc's. Blocks of the two families must not mix.
void* codec_allocate(std::size_t bytes) noexcept;
void* codec_allocate_zeroed(std::size_t count, std::size_t size) noexcept;
void* codec_reallocate(void* block, std::size_t bytes) noexcept;
void codec_free(void* block) noexcept;

struct KeptCodecMemory {
    std::size_t blocks = 0;
    std::size_t bytes = 0;
    friend bool operator==(const KeptCodecMemory&, const KeptCodecMemory&) = default;
};

// What is kept now.
KeptCodecMemory kept_codec_memory() noexcept;

// Gives every kept block back to the system; for when no picture is expected
// for a while. Their sizes are noted for prepare_codec_memory.
void release_kept_codec_memory() noexcept;

// Brings a range of fresh pages into memory in one call, where the system
// can (false where it cannot): first touches then cost only what is left of
// a fault. Faulting pages in one at a time is dear under Wine and in virtual
// machines: some 25 µs a page, 0.4 s of processor time for 64 MiB.
using BringPagesIn = bool (*)(void* at, std::size_t bytes) noexcept;

// When nothing is kept: allocates blocks of the sizes that the last release
// gave back and brings their pages in (bring_in, then one touch a page), so
// that the next picture finds its working memory ready instead of faulting
// fresh pages in one by one, which costs as much as a good part of the
// encode itself. For a thread that expects a picture soon and has a moment
// to wait anyway: it stops at `until`, the end of that moment, and what is
// left faults in during the encode as it would have.
void prepare_codec_memory(std::chrono::steady_clock::time_point until = std::chrono::steady_clock::time_point::max(),
                          BringPagesIn bring_in = nullptr) noexcept;

}  // namespace dib

// The names the codec's archive calls in the Windows build.
extern "C" {
void* tavin_codec_malloc(std::size_t bytes);
void* tavin_codec_calloc(std::size_t count, std::size_t size);
void* tavin_codec_realloc(void* block, std::size_t bytes);
void tavin_codec_free(void* block);
}
