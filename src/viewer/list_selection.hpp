#pragma once

#include <cstddef>
#include <optional>

#include "viewer/list_rows.hpp"

namespace viewer {

// What the list had selected before it is given new rows.
struct OldSelection {
    std::optional<size_t> index;  // the first selected row, if any
    std::optional<EntryId> id;    // its entry, when the index lay within the old rows
};

// The row to select among the new rows: the same entry wherever it went;
// otherwise, when something was selected and `reset` is off, the row at the
// old index (or the new last row); otherwise, with `reset`, `reset_row` (the
// first row unless the caller names another, or none).
std::optional<size_t> row_to_select(const OldSelection& old, const ListRows& rows, bool reset,
                                    std::optional<size_t> reset_row = 0);

}  // namespace viewer
