/*
 * Finds the folded query in texts: contains_bytes scans raw bytes, a Needle folds the query once
 * and precomputes its code points, Knuth–Morris–Pratt failure function and a table of UTF-16 units
 * that can open a match, and utf16_contains streams CF_UNICODETEXT through a Utf16Decoder into a
 * StreamMatch built on that Needle.
 */
#include "viewer_search/search_match.hpp"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "viewer_search/search_fold.hpp"

namespace search {

bool contains_bytes(std::string_view text, std::string_view needle) {
    const std::size_t n = needle.size();
    if (n == 0) return true;
    if (text.size() < n) return false;
    const char* const at = text.data();
    const char* const rest = needle.data() + 1;
    // A text of 10 bytes and a needle of 3 give 8 starts, 0 to 7.
    const std::size_t starts = text.size() - n + 1;  // places where the needle may start
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(needle.front());
    const __m128i last = _mm_set1_epi8(needle.back());
    for (; i + 16 <= starts; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i));
        // Lane k of b holds the last byte of the candidate at i+k; because i+16 <= starts, the
        // load ends at most at the text's last byte.
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i + n - 1));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        while (mask != 0) {
            const auto bit = static_cast<std::size_t>(__builtin_ctz(mask));
            // The first byte already matched, so only the other n-1 bytes are compared.
            if (std::memcmp(at + i + bit + 1, rest, n - 1) == 0) return true;
            mask &= mask - 1;
        }
    }
#endif
    // Finishes the starts the 16-wide loop left, or all of them without SSE2.
    for (; i < starts; ++i) {
        if (at[i] == needle.front() && std::memcmp(at + i + 1, rest, n - 1) == 0) return true;
    }
    return false;
}

Needle::Needle(std::string_view query) : utf8_(fold_text(query)) {
    for (std::size_t pos = 0; pos < utf8_.size();) code_points_.push_back(utf::decode_utf8(utf8_, pos));
    prefix_.assign(code_points_.size(), 0);
    std::size_t k = 0;
    // prefix_[i] is the longest proper prefix of code_points_[0..i] that also ends there: "abab"
    // gives 0, 0, 1, 2.
    for (std::size_t i = 1; i < code_points_.size(); ++i) {
        while (k > 0 && code_points_[i] != code_points_[k]) k = prefix_[k - 1];
        if (code_points_[i] == code_points_[k]) ++k;
        prefix_[i] = k;
    }
    if (code_points_.empty()) return;
    const char32_t first = code_points_.front();
    const auto& table = detail::bmp_fold();
    for (char32_t unit = 0; unit < 0x10000; ++unit) {
        if (table.several[unit]) {
            const text::CaseMapping folded = fold_code_point(unit);
            starts_[unit] = std::ranges::find(folded.view(), first) != folded.view().end();
        } else {
            starts_[unit] = table.single[unit] == first;
        }
    }
    starts_[0] = true;
    for (char32_t unit = 0xD800; unit <= 0xDFFF; ++unit) starts_[unit] = true;
}

bool utf16_contains(const Needle& needle, std::span<const uint8_t> data) {
    StreamMatch match(needle);
    Utf16Decoder decoder;
    // finish runs only if the text neither ended at a unit 0 nor matched, so that a high surrogate
    // still waiting is fed as U+FFFD.
    if (match.feed_utf16(decoder, data)) decoder.finish([&match](char32_t c) { return !match.feed(c); });
    return match.matched();
}

}  // namespace search
