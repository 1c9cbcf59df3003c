/*
 * Builds a folded search needle with its Knuth–Morris–Pratt prefix table and a table over every
 * BMP unit marking which units can begin a match. utf16_contains streams CF_UNICODETEXT bytes
 * through a decoder into a StreamMatch built on that needle.
 */
#include "viewer/search_match.hpp"

#include <algorithm>

#include "viewer/search_fold.hpp"

namespace search {

Needle::Needle(std::string_view query) : utf8_(fold_text(query)), searcher_(utf8_.begin(), utf8_.end()) {
    for (std::size_t pos = 0; pos < utf8_.size();) code_points_.push_back(utf::decode_utf8(utf8_, pos));
    prefix_.assign(code_points_.size(), 0);
    std::size_t k = 0;
    // prefix_[i] is the length of the longest proper prefix of the code points that also ends at
    // position i; for "abab" it is 0, 0, 1, 2.
    for (std::size_t i = 1; i < code_points_.size(); ++i) {
        while (k > 0 && code_points_[i] != code_points_[k]) k = prefix_[k - 1];
        if (code_points_[i] == code_points_[k]) ++k;
        prefix_[i] = k;
    }
    if (code_points_.empty()) return;
    const char32_t first = code_points_.front();
    const auto& table = detail::bmp_fold();
    // A unit is marked when folding it can yield the needle's first code point, searched anywhere
    // in a multi-code-point folding.
    for (char32_t unit = 0; unit < 0x10000; ++unit) {
        if (table.several[unit]) {
            const text::CaseMapping folded = fold_code_point(unit);
            starts_[unit] = std::ranges::find(folded.view(), first) != folded.view().end();
        } else {
            starts_[unit] = table.single[unit] == first;
        }
    }
    // Unit 0 and every surrogate are always marked, so they are never passed over as impossible
    // starts.
    starts_[0] = true;
    for (char32_t unit = 0xD800; unit <= 0xDFFF; ++unit) starts_[unit] = true;
}

bool utf16_contains(const Needle& needle, std::span<const uint8_t> data) {
    StreamMatch match(needle);
    Utf16Decoder decoder;
    // finish runs only while feeding has not stopped early, flushing whatever the decoder still
    // holds at the end of the data.
    if (match.feed_utf16(decoder, data)) decoder.finish([&match](char32_t c) { return !match.feed(c); });
    return match.matched();
}

}  // namespace search
