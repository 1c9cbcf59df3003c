#pragma once

#include <optional>

#include "viewer/list_rows.hpp"

// The list's rows by index and by id, as the list control numbers them (an
// int, -1 for none).
namespace viewer {

// The row at the index, copied so that nothing of the rows stays in use while
// the caller draws or calls out; nothing out of range.
std::optional<ListRow> row_at(const ListRows& rows, int index);

// The index of the row with that id.
std::optional<int> row_index(const ListRows& rows, const EntryId& id);

}  // namespace viewer
