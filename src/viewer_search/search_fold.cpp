#include "viewer_search/search_fold.hpp"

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

std::string fold_text(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) append_folded(out, utf::decode_utf8(utf8, pos));
    return out;
}

std::string fold_utf16(std::span<const uint8_t> data) {
    std::string out;
    out.reserve(data.size() / 2);
    const auto emit = [&out](char32_t c) {
        append_folded(out, c);
        return true;
    };
    Utf16Decoder decoder;
    decoder.feed(data, emit);
    decoder.finish(emit);
    return out;
}

}  // namespace search
