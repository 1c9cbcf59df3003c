#include "viewer/list_selection.hpp"

#include <algorithm>

namespace viewer {

std::optional<size_t> row_to_select(const OldSelection& old, std::span<const ListRow> rows, bool reset) {
    if (rows.empty()) return std::nullopt;
    if (old.id) {
        const auto same = std::find_if(rows.begin(), rows.end(), [&](const ListRow& r) { return r.id == *old.id; });
        if (same != rows.end()) return static_cast<size_t>(same - rows.begin());
    }
    if (old.index && !reset) return std::min(*old.index, rows.size() - 1);
    if (reset) return 0;
    return std::nullopt;
}

}  // namespace viewer
