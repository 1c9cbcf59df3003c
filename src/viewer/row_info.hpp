#pragma once

#include <cstdint>
#include <string>

#include "viewer/view_rows.hpp"

namespace viewer {

// Whole seconds from `modified` to `now`: 0 for a time in the future or one
// that is not a number (history.toml may hold nan), the largest value for a
// span beyond the range (inf).
uint64_t age_seconds(double now, double modified);

// "たった今", "{}分前", "{}時間前" or "{}日前".
std::string age_text(uint64_t seconds);

// The second line of a row: the folder's contents, or the entry's age and
// formats. `now` is seconds since 1970.
std::string row_info_text(const ListRow& row, double now);

}  // namespace viewer
