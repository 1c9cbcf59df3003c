#pragma once

// Tables generated from the Unicode character database by
// scripts/gen_case_tables.py; every table is sorted by code point.

#include <array>
#include <span>

namespace text::case_tables {

// A code point and the code points it maps to, padded with 0.
struct CaseMappingEntry {
    char32_t code;
    std::array<char32_t, 3> mapped;
};

// An inclusive range of code points.
struct CodeRange {
    char32_t first;
    char32_t last;
};

// Full lower- and upper-case mappings of the code points that change.
extern const std::span<const CaseMappingEntry> kLower;
extern const std::span<const CaseMappingEntry> kUpper;

// The Cased and Case_Ignorable properties, for the final form of sigma.
extern const std::span<const CodeRange> kCased;
extern const std::span<const CodeRange> kCaseIgnorable;

}  // namespace text::case_tables
