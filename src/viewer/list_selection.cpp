/*
 * Chooses the row to select after the list gets new rows, and the row a search's answer selects by
 * itself, both found by entry id through ListRows::find.
 */
#include "viewer/list_selection.hpp"

#include <algorithm>

namespace viewer {

std::optional<size_t> row_to_select(const OldSelection& old, const ListRows& rows, bool reset,
                                    std::optional<size_t> reset_row) {
    if (rows.empty()) return std::nullopt;
    if (old.id) {
        if (const auto same = rows.find(*old.id)) return same;
    }
    // The rows are not empty here, so size() - 1 cannot wrap; an old index of 7 with 5 new rows
    // selects row 4.
    if (old.index && !reset) return std::min(*old.index, rows.size() - 1);
    if (reset && reset_row) return std::min(*reset_row, rows.size() - 1);
    return std::nullopt;
}

std::optional<size_t> answer_pick(const ListRows& rows, std::span<const EntryId> matches,
                                  const std::optional<EntryId>& chosen) {
    if (chosen && std::ranges::find(matches, *chosen) != matches.end())
        if (const auto row = rows.find(*chosen)) return row;
    if (matches.empty()) return std::nullopt;
    return rows.find(matches.front());
}

}  // namespace viewer
