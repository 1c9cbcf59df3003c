#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Whether the query occurs in a text, both in the folded form of
// search_fold.hpp, compared as code points.
namespace search {

class Needle {
public:
    explicit Needle(std::string_view query);

    // In a text already folded (a title, a cached blob text). UTF-8 finds a
    // whole sequence only where a code point starts, so a byte search is a
    // code-point search.
    bool found_in(std::string_view folded) const { return folded.find(utf8_) != std::string_view::npos; }

    const std::u32string& code_points() const { return code_points_; }
    // The Knuth–Morris–Pratt failure function of code_points().
    const std::vector<std::size_t>& prefix() const { return prefix_; }

private:
    std::string utf8_;
    std::u32string code_points_;
    std::vector<std::size_t> prefix_;
};

// Matching a text given code point by code point, never held whole.
class StreamMatch {
public:
    explicit StreamMatch(const Needle& needle) : needle_(&needle), matched_(needle.code_points().empty()) {}

    // Feeds one code point of the text, unfolded; true once the needle has
    // been seen.
    bool feed(char32_t c);
    bool matched() const { return matched_; }

    // Feeds a piece of CF_UNICODETEXT data; false once the text has ended or
    // matched (nothing further changes the answer).
    template <typename Decoder>
    bool feed_utf16(Decoder& decoder, std::span<const uint8_t> bytes) {
        if (matched_) return false;
        return decoder.feed(bytes, [this](char32_t c) { return !feed(c); });
    }

private:
    bool feed_folded(char32_t c);

    const Needle* needle_;
    std::size_t state_ = 0;
    bool matched_;
};

// CF_UNICODETEXT data in memory, matched in one pass without a decoded copy.
bool utf16_contains(const Needle& needle, std::span<const uint8_t> data);

}  // namespace search
