#include "tools/case_mapping.hpp"

#include <algorithm>

#include "tools/case_tables.hpp"
#include "tools/utf8.hpp"

namespace text {
namespace {

constexpr char32_t kCapitalSigma = 0x03A3;
constexpr char32_t kFinalSigma = 0x03C2;

CaseMapping look_up(std::span<const case_tables::CaseMappingEntry> table, char32_t c) {
    const auto it = std::lower_bound(table.begin(), table.end(), c,
                                     [](const auto& entry, char32_t code) { return entry.code < code; });
    if (it == table.end() || it->code != c) return {{c}, 1};
    CaseMapping mapping{it->mapped, 1};
    while (mapping.size < mapping.code_points.size() && mapping.code_points[mapping.size] != 0) ++mapping.size;
    return mapping;
}

bool in_ranges(std::span<const case_tables::CodeRange> ranges, char32_t c) {
    const auto it = std::upper_bound(ranges.begin(), ranges.end(), c,
                                     [](char32_t code, const auto& range) { return code < range.first; });
    return it != ranges.begin() && c <= std::prev(it)->last;
}

bool is_cased(char32_t c) { return in_ranges(case_tables::kCased, c); }
bool is_case_ignorable(char32_t c) { return in_ranges(case_tables::kCaseIgnorable, c); }

// Whether the text from `pos` on starts with case-ignorable code points
// followed by a cased one, which keeps a sigma before it from being final.
// A code point that is both (U+02B0, U+0345) counts as the cased letter, as
// the context's pattern reads; the same holds for the left half below.
bool cased_letter_follows(std::string_view text, std::size_t pos) {
    while (pos < text.size()) {
        const char32_t c = decode_utf8(text, pos);
        if (is_cased(c)) return true;
        if (!is_case_ignorable(c)) return false;
    }
    return false;
}

void append_mapping(std::string& out, const CaseMapping& mapping) {
    for (const char32_t c : mapping.view()) append_utf8(out, c);
}

}  // namespace

CaseMapping lower_case_mapping(char32_t c) {
    if (c < 0x80) return {{(c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c}, 1};
    return look_up(case_tables::kLower, c);
}

CaseMapping upper_case_mapping(char32_t c) {
    if (c < 0x80) return {{(c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c}, 1};
    return look_up(case_tables::kUpper, c);
}

std::string to_lower_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Whether the code points so far end in a cased letter followed by
    // nothing but case-ignorable ones: the left half of the final-sigma test.
    bool after_cased = false;
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = decode_utf8(text, pos);
        if (c == kCapitalSigma && after_cased && !cased_letter_follows(text, pos)) {
            append_utf8(out, kFinalSigma);
        } else {
            append_mapping(out, lower_case_mapping(c));
        }
        after_cased = is_cased(c) || (after_cased && is_case_ignorable(c));
    }
    return out;
}

std::string to_upper_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) append_mapping(out, upper_case_mapping(decode_utf8(text, pos)));
    return out;
}

}  // namespace text
