#include "viewer/row_lookup.hpp"

#include <algorithm>

namespace viewer {

std::optional<ListRow> row_at(const std::vector<ListRow>& rows, int index) {
    if (index < 0 || static_cast<size_t>(index) >= rows.size()) return std::nullopt;
    return rows[static_cast<size_t>(index)];
}

std::optional<int> row_index(const std::vector<ListRow>& rows, const EntryId& id) {
    const auto found = std::ranges::find(rows, id, &ListRow::id);
    if (found == rows.end()) return std::nullopt;
    return static_cast<int>(found - rows.begin());
}

}  // namespace viewer
