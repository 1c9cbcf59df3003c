#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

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

// The user's choice of a row: how many times they have chosen one (a search
// tells from it whether they chose after it began), and the entry chosen
// while it stands: while it is selected, or shown beside the row a search's
// answer selected itself while that answer has not looked at it. A row the
// viewer selects itself is no one's choice.
struct ListChoice {
    uint64_t made = 0;
    std::optional<EntryId> entry;
};

// The row a search's answer selects itself while the user has not chosen one
// since the search began: the entry they chose before it, once the answer
// knows that it matches; else the answer's first match (`matches` are in the
// rows' order); none while it has none. A row it has not looked at yet is
// never its pick.
std::optional<size_t> answer_pick(const ListRows& rows, std::span<const EntryId> matches,
                                  const std::optional<EntryId>& chosen);

}  // namespace viewer
