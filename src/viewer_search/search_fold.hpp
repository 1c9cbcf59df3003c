#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/case_mapping.hpp"
#include "utf/surrogates.hpp"
#include "utf/utf8.hpp"
#include "viewer_search/search_blob_file.hpp"

// The one form in which the search compares texts. Every code point is
// lower-cased on its own by its full mapping, and the final sigma is taken as
// the ordinary small sigma. Lower-casing a whole text differs from this only
// where a capital sigma ends a word, which the fold of the sigma undoes; so a
// title, a text in a blob file and a text in memory give the same folded form
// whatever the query's sigma, and the same entry always matches.
namespace search {

text::CaseMapping fold_code_point(char32_t c);

namespace detail {
// The fold of every code point of the Basic Multilingual Plane that folds to
// one such code point, looked up instead of searched for: the search folds
// every character of every text it reads.
struct BmpFold {
    char16_t single[0x10000];
    bool several[0x10000];  // folds to more than one code point (or beyond the plane)
};
const BmpFold& bmp_fold();
}  // namespace detail

// Calls out(folded code point) for each code point of the fold of c.
template <typename Out>
void for_each_folded(char32_t c, Out&& out) {
    if (c < 0x10000) {
        static const detail::BmpFold& table = detail::bmp_fold();
        if (!table.several[c]) {
            out(static_cast<char32_t>(table.single[c]));
            return;
        }
    }
    const text::CaseMapping folded = fold_code_point(c);
    for (const char32_t f : folded.view()) out(f);
}

void append_folded(std::string& out, char32_t c);

// A UTF-8 text folded (ill-formed UTF-8 becomes U+FFFD).
std::string fold_text(std::string_view utf8);

// Decodes CF_UNICODETEXT data handed over in pieces of any length, as the
// clipboard text conversion reads it whole: 16-bit little-endian units up to
// the first unit 0, a last odd byte ignored, unpaired surrogates as U+FFFD.
class Utf16Decoder {
public:
    // Calls emit(code point) for every code point the bytes complete; emit
    // returns false to stop. False once the text has ended at a unit 0 or
    // emit stopped; later calls then do nothing.
    template <typename Emit>
    bool feed(std::span<const uint8_t> bytes, Emit&& emit) {
        if (done_) return false;
        std::size_t i = 0;
        if (has_byte_ && !bytes.empty()) {
            has_byte_ = false;
            i = 1;
            if (!unit(static_cast<char32_t>(byte_ | (bytes[0] << 8)), emit)) return stop();
        }
        for (; i + 1 < bytes.size(); i += 2) {
            if (!unit(static_cast<char32_t>(bytes[i] | (bytes[i + 1] << 8)), emit)) return stop();
        }
        if (i < bytes.size()) {
            byte_ = bytes[i];
            has_byte_ = true;
        }
        return true;
    }

    // Nothing is carried between pieces: no odd byte, no high surrogate.
    bool idle() const { return !done_ && !has_byte_ && high_ == 0; }

    // The end of the data: a high surrogate still waiting is unpaired.
    template <typename Emit>
    void finish(Emit&& emit) {
        if (!done_ && high_ != 0) emit(utf::kReplacementCharacter);
        high_ = 0;
        done_ = true;
    }

private:
    bool stop() {
        done_ = true;
        return false;
    }

    template <typename Emit>
    bool unit(char32_t u, Emit& emit) {
        const bool surrogate = utf::is_surrogate(u);
        if (high_ == 0 && !surrogate && u != 0) return emit(u);
        const bool is_low = utf::is_low_surrogate(u);
        if (high_ != 0) {
            const char32_t high = high_;
            high_ = 0;
            if (is_low) return emit(0x10000 + ((high - 0xD800) << 10) + (u - 0xDC00));
            if (!emit(utf::kReplacementCharacter)) return false;
        }
        if (u == 0) return false;
        if (surrogate && !is_low) {
            high_ = u;
            return true;
        }
        return emit(surrogate ? utf::kReplacementCharacter : u);
    }

    char32_t high_ = 0;
    uint8_t byte_ = 0;
    bool has_byte_ = false;
    bool done_ = false;
};

// The most UTF-8 bytes that the fold of one UTF-16 unit gives: a code point
// of the Basic Multilingual Plane folds to at most three bytes, a pair of
// surrogates (two units) to at most four.
inline constexpr std::size_t kFoldedBytesPerUnit = 3;

// CF_UNICODETEXT data decoded and folded, as UTF-8.
std::string fold_utf16(std::span<const uint8_t> data);

// A folded text that a FoldBuffer made, kept in a block it shares with the
// texts made before and after it; the block goes with the last of them.
class FoldedText {
public:
    FoldedText() = default;
    std::string_view view() const { return {data_, size_}; }
    operator std::string_view() const { return view(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    friend bool operator==(const FoldedText& a, std::string_view b) { return a.view() == b; }

    // The block that the text keeps, which is what it costs while it is
    // the block's only text; none for an empty text.
    const void* block() const { return block_.get(); }
    std::size_t block_size() const { return block_size_; }

private:
    friend class FoldBuffer;
    FoldedText(std::shared_ptr<const char[]> block, std::size_t block_size, const char* data, std::size_t size)
        : block_(std::move(block)), block_size_(block_size), data_(data), size_(size) {}
    std::shared_ptr<const char[]> block_;
    std::size_t block_size_ = 0;
    const char* data_ = nullptr;
    std::size_t size_ = 0;
};

// Folds texts as the two functions above do, through room that it keeps
// (within a bound), and keeps each folded text, at its own length, in blocks
// that it fills one after another. The cache holds tens of thousands of
// texts: taken from the heap one by one, beside the buffers that come and
// go, they leave it in pieces that each later taking searches through, which
// under Wine (whose heap keeps every free block over 4 KiB on one list) grows
// with the square of the texts read. The threads that fold texts side by
// side each have their own.
//
// Only the texts keep a block: the buffer goes on filling the last one while
// any of its texts lives, so that texts folded one at a time (one a copy,
// for as long as the program runs) share blocks instead of each keeping one.
// A new block is as large as this buffer's blocks that texts still keep, so
// the blocks grow to a mebibyte while many texts are read and kept at once,
// and stay about as large as the texts kept where old texts go as new ones
// come.
class FoldBuffer {
public:
    FoldedText utf8(std::string_view text);
    FoldedText utf16(std::span<const uint8_t> data);
    // The first `count` bytes of the file, folded as CF_UNICODETEXT; nothing
    // when the read fails. The bytes are read into room kept the same way.
    std::optional<FoldedText> utf16(BlobTextFile& file, std::size_t count);

    // Gives back the room kept for folding and reading; the blocks stay
    // with their texts, and later texts still go into the last of them.
    void let_room_go();

private:
    static constexpr std::size_t kKept = 256 << 10;
    // Over a mebibyte: under Wine a block of its own, outside those lists.
    static constexpr std::size_t kBlock = 1 << 20;
    static constexpr std::size_t kFirstBlock = 4 << 10;
    template <typename Fold>
    FoldedText made(std::size_t most, Fold fold);
    FoldedText kept(std::string_view folded);
    std::vector<char> room_;
    std::vector<uint8_t> file_bytes_;
    struct Block {
        std::weak_ptr<char[]> block;
        std::size_t size = 0;
    };
    std::vector<Block> blocks_;  // those made that may still hold texts; the last is being filled
    std::size_t block_used_ = 0;
};

}  // namespace search
