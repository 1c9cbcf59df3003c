#include "viewer_search/search_fold.hpp"

#include <algorithm>
#include <cstring>
#include <memory>

namespace search {
namespace {

constexpr char32_t kFinalSigma = 0x03C2;
constexpr char32_t kSmallSigma = 0x03C3;

}  // namespace

text::CaseMapping fold_code_point(char32_t c) {
    text::CaseMapping mapping = text::lower_case_mapping(c);
    for (std::size_t i = 0; i < mapping.size; ++i) {
        if (mapping.code_points[i] == kFinalSigma) mapping.code_points[i] = kSmallSigma;
    }
    return mapping;
}

namespace detail {

const BmpFold& bmp_fold() {
    static const std::unique_ptr<const BmpFold> table = [] {
        auto t = std::make_unique<BmpFold>();
        for (char32_t c = 0; c < 0x10000; ++c) {
            const text::CaseMapping folded = fold_code_point(c);
            t->several[c] = folded.size != 1 || folded.code_points[0] >= 0x10000;
            t->single[c] = static_cast<char16_t>(t->several[c] ? c : folded.code_points[0]);
        }
        return t;
    }();
    return *table;
}

}  // namespace detail

void append_folded(std::string& out, char32_t c) {
    for_each_folded(c, [&out](char32_t f) {
        if (f < 0x80) {
            out.push_back(static_cast<char>(f));
        } else {
            utf::append_utf8(out, f);
        }
    });
}

namespace {

// Each byte of UTF-8 folds to three at most: a character to no more than
// three times its own length, and a stray byte to U+FFFD.
constexpr std::size_t kFoldedBytesPerByte = 3;

// The fold of UTF-8 text written at `out`; its length.
std::size_t fold_utf8_into(char* out, std::string_view utf8) {
    char* at = out;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[pos]);
        if (byte < 0x80) {
            *at++ = static_cast<char>(static_cast<unsigned>(byte - 'A') < 26 ? byte + 0x20 : byte);
            ++pos;
            continue;
        }
        for_each_folded(utf::decode_utf8(utf8, pos), [&at](char32_t f) { at = utf::put_utf8(at, f); });
    }
    return static_cast<std::size_t>(at - out);
}

// The fold of CF_UNICODETEXT data written at `out`; its length. Every text
// the search keeps is folded here once, megabytes of them right after
// start: units are taken two bytes at a time, and a letter of ASCII, most of
// a usual text, is folded without the table.
std::size_t fold_utf16_into(char* out, std::span<const uint8_t> data) {
    const std::size_t units = data.size() / 2;
    const auto unit_at = [&data](std::size_t i) { return static_cast<char32_t>(data[2 * i] | (data[2 * i + 1] << 8)); };
    static const detail::BmpFold& table = detail::bmp_fold();
    char* at = out;
    for (std::size_t i = 0; i < units; ++i) {
        char32_t c = unit_at(i);
        if (c < 0x80) {
            if (c == 0) break;
            *at++ = static_cast<char>(c - U'A' < 26 ? c + 0x20 : c);
            continue;
        }
        if (utf::is_surrogate(c)) {
            // A high surrogate pairs with a low one that follows; any other
            // surrogate stands alone and is replaced, and what follows it is
            // read next.
            if (utf::is_high_surrogate(c) && i + 1 < units && utf::is_low_surrogate(unit_at(i + 1))) {
                c = 0x10000 + ((c - 0xD800) << 10) + (unit_at(i + 1) - 0xDC00);
                ++i;
            } else {
                c = utf::kReplacementCharacter;
            }
        }
        if (c < 0x10000 && !table.several[c]) {
            at = utf::put_utf8(at, table.single[c]);
        } else {
            for_each_folded(c, [&at](char32_t f) { at = utf::put_utf8(at, f); });
        }
    }
    return static_cast<std::size_t>(at - out);
}

}  // namespace

std::string fold_text(std::string_view utf8) {
    std::string out;
    out.resize_and_overwrite(kFoldedBytesPerByte * utf8.size(),
                             [&utf8](char* at, std::size_t) { return fold_utf8_into(at, utf8); });
    return out;
}

std::string fold_utf16(std::span<const uint8_t> data) {
    std::string out;
    out.resize_and_overwrite(kFoldedBytesPerUnit * (data.size() / 2),
                             [&data](char* at, std::size_t) { return fold_utf16_into(at, data); });
    return out;
}

FoldedText FoldBuffer::kept(std::string_view folded) {
    if (folded.empty()) return {};
    // A long text has a block of its own; the current block goes on.
    if (folded.size() > kBlock / 4) {
        std::shared_ptr<char[]> own(new char[folded.size()]);
        char* at = own.get();
        std::memcpy(at, folded.data(), folded.size());
        return FoldedText(std::move(own), folded.size(), at, folded.size());
    }
    std::shared_ptr<char[]> block = blocks_.empty() ? nullptr : blocks_.back().block.lock();
    if (!block || blocks_.back().size - block_used_ < folded.size()) {
        std::erase_if(blocks_, [](const Block& b) { return b.block.expired(); });
        std::size_t held = 0;
        for (const Block& b : blocks_) held += b.size;
        std::size_t size = std::clamp(held, kFirstBlock, kBlock);
        while (size < folded.size()) size *= 2;
        // Not from make_shared, which would keep the block until the buffer
        // forgets it too: the block goes with its last text.
        block.reset(new char[size]);
        blocks_.push_back({block, size});
        block_used_ = 0;
    }
    char* at = block.get() + block_used_;
    std::memcpy(at, folded.data(), folded.size());
    block_used_ += folded.size();
    return FoldedText(std::move(block), blocks_.back().size, at, folded.size());
}

void FoldBuffer::let_room_go() {
    std::vector<char>().swap(room_);
    std::vector<uint8_t>().swap(file_bytes_);
}

template <typename Fold>
FoldedText FoldBuffer::made(std::size_t most, Fold fold) {
    if (room_.size() < most) room_.resize(most);
    FoldedText out = kept(std::string_view(room_.data(), fold(room_.data())));
    // A room made for a long text is not kept.
    if (room_.size() > kKept) std::vector<char>().swap(room_);
    return out;
}

FoldedText FoldBuffer::utf8(std::string_view text) {
    return made(kFoldedBytesPerByte * text.size(), [text](char* at) { return fold_utf8_into(at, text); });
}

FoldedText FoldBuffer::utf16(std::span<const uint8_t> data) {
    return made(kFoldedBytesPerUnit * (data.size() / 2), [data](char* at) { return fold_utf16_into(at, data); });
}

std::optional<FoldedText> FoldBuffer::utf16(BlobTextFile& file, std::size_t count) {
    const bool read = file.read(count, file_bytes_);
    std::optional<FoldedText> folded;
    if (read) folded = utf16(file_bytes_);
    // As the fold's room: what a long text took is not kept.
    if (file_bytes_.capacity() > kKept) std::vector<uint8_t>().swap(file_bytes_);
    return folded;
}

}  // namespace search
