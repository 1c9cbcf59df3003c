/*
 * Converts between the list control's int indices and ListRows positions; negative or past-end
 * indices, -1 included, map to none.
 */
#include "viewer/row_lookup.hpp"

namespace viewer {

std::optional<ListRow> row_at(const ListRows& rows, int index) {
    if (index < 0 || static_cast<size_t>(index) >= rows.size()) return std::nullopt;
    return rows.at(static_cast<size_t>(index));
}

std::optional<int> row_index(const ListRows& rows, const EntryId& id) {
    const auto found = rows.find(id);
    if (!found) return std::nullopt;
    return static_cast<int>(*found);
}

}  // namespace viewer
