#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The number texts of the pages.
namespace settings {

// A number as the user typed it: white space anywhere is dropped (so
// "1 000" is 1000), one leading "+" is allowed, then decimal digits that fit
// in 64 bits.
std::optional<uint64_t> parse_number_text(std::string_view text);

// The same with white space allowed only at either end.
std::optional<uint64_t> parse_trimmed_number_text(std::string_view text);

// The byte count of a size entry for people: "（無制限）" for 0,
// "= 1023 バイト", "= 1.5 KB"; empty when the entry is not a number.
std::string format_size_text(std::string_view text);

// The line under the grouping fields: how many entries grouping keeps,
// visible + folders × items per folder, or a dash while any of the three is
// not a number.
std::string retention_total_text(std::string_view visible, std::string_view folders, std::string_view items);

}  // namespace settings
