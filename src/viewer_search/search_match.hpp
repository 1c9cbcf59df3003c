#pragma once

#include <algorithm>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "viewer_search/search_fold.hpp"

// Whether the query occurs in a text, both in the folded form of
// search_fold.hpp, compared as code points.
namespace search {

// Whether `needle` occurs in `text`, byte for byte. Every keystroke runs it
// over all the texts kept for the search (tens of megabytes in a long
// history), so it looks at sixteen places at once for the needle's first and
// last bytes and compares only where both are found.
bool contains_bytes(std::string_view text, std::string_view needle);

class Needle {
public:
    explicit Needle(std::string_view query);
    Needle(const Needle&) = delete;
    Needle& operator=(const Needle&) = delete;

    // In a text already folded (a title, a cached blob text). UTF-8 finds a
    // whole sequence only where a code point starts, so a byte search is a
    // code-point search.
    bool found_in(std::string_view folded) const { return contains_bytes(folded, utf8_); }

    // The needle folded, as UTF-8.
    const std::string& folded() const { return utf8_; }

    const std::u32string& code_points() const { return code_points_; }
    // The Knuth–Morris–Pratt failure function of code_points().
    const std::vector<std::size_t>& prefix() const { return prefix_; }

    // Whether a UTF-16 unit of a text may begin a match: its fold holds the
    // needle's first code point. Unit 0 and surrogates count too, so that
    // every unit skipped otherwise is one the decoder passes on unchanged.
    bool may_start(char16_t unit) const { return starts_[unit]; }

private:
    std::string utf8_;
    std::u32string code_points_;
    std::vector<std::size_t> prefix_;
    std::bitset<0x10000> starts_;
};

// Matching a text given code point by code point, never held whole (the
// Knuth–Morris–Pratt automaton over the folded code points).
class StreamMatch {
public:
    explicit StreamMatch(const Needle& needle)
        : needle_(needle),
          code_points_(needle.code_points().data()),
          prefix_(needle.prefix().data()),
          size_(needle.code_points().size()),
          matched_(size_ == 0) {}

    // Feeds one code point of the text, unfolded; true once the needle has
    // been seen.
    bool feed(char32_t c) {
        if (!matched_) for_each_folded(c, [this](char32_t f) { step(f); });
        return matched_;
    }
    bool matched() const { return matched_; }

    // Feeds a piece of CF_UNICODETEXT data; false once the text has ended or
    // matched (nothing further changes the answer).
    bool feed_utf16(Utf16Decoder& decoder, std::span<const uint8_t> bytes) {
        if (matched_) return false;
        const auto emit = [this](char32_t c) { return !feed(c); };
        std::size_t i = 0;
        while (i < bytes.size()) {
            // Most of a text cannot begin a match: while nothing is half
            // matched, such units are passed over without being folded.
            if (state_ == 0 && decoder.idle()) {
                while (i + 1 < bytes.size() && !needle_.may_start(unit_at(bytes, i))) i += 2;
            }
            const std::size_t n = std::min<std::size_t>(2, bytes.size() - i);
            if (!decoder.feed(bytes.subspan(i, n), emit)) return false;
            i += n;
        }
        return true;
    }

private:
    static char16_t unit_at(std::span<const uint8_t> bytes, std::size_t i) {
        return static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    }

    void step(char32_t c) {
        if (matched_) return;
        while (state_ > 0 && c != code_points_[state_]) state_ = prefix_[state_ - 1];
        if (c == code_points_[state_]) ++state_;
        matched_ = state_ == size_;
    }

    const Needle& needle_;
    const char32_t* code_points_;
    const std::size_t* prefix_;
    std::size_t size_;
    std::size_t state_ = 0;
    bool matched_;
};

// CF_UNICODETEXT data in memory, matched in one pass without a decoded copy.
bool utf16_contains(const Needle& needle, std::span<const uint8_t> data);

}  // namespace search
