#include "viewer/search_match.hpp"

#include "viewer/search_fold.hpp"

namespace search {

Needle::Needle(std::string_view query) : utf8_(fold_text(query)) {
    for (std::size_t pos = 0; pos < utf8_.size();) code_points_.push_back(utf::decode_utf8(utf8_, pos));
    prefix_.assign(code_points_.size(), 0);
    std::size_t k = 0;
    for (std::size_t i = 1; i < code_points_.size(); ++i) {
        while (k > 0 && code_points_[i] != code_points_[k]) k = prefix_[k - 1];
        if (code_points_[i] == code_points_[k]) ++k;
        prefix_[i] = k;
    }
}

bool StreamMatch::feed(char32_t c) {
    if (matched_) return true;
    const text::CaseMapping folded = fold_code_point(c);
    for (const char32_t f : folded.view()) {
        if (feed_folded(f)) return true;
    }
    return false;
}

bool StreamMatch::feed_folded(char32_t c) {
    const auto& needle = needle_->code_points();
    const auto& prefix = needle_->prefix();
    while (state_ > 0 && c != needle[state_]) state_ = prefix[state_ - 1];
    if (c == needle[state_]) ++state_;
    if (state_ == needle.size()) matched_ = true;
    return matched_;
}

bool utf16_contains(const Needle& needle, std::span<const uint8_t> data) {
    StreamMatch match(needle);
    Utf16Decoder decoder;
    if (match.feed_utf16(decoder, data)) decoder.finish([&match](char32_t c) { return !match.feed(c); });
    return match.matched();
}

}  // namespace search
