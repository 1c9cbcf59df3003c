#pragma once

#include "store/records.hpp"
#include "viewer/view_rows.hpp"

// How an entry or a pinned folder becomes a list row.
namespace viewer {

// A history entry's row; its in-memory formats count among its formats.
ListRow history_row(const store::HistoryEntry& entry);

// A pinned item's row (it holds no formats in memory).
ListRow pinned_item_row(const store::EntryMeta& meta);

// A row from what was kept for a search.
ListRow source_row(const RowSource& source);

// The kind of that row.
RowKind source_row_kind(const RowSource& source);

// A pinned folder's row with the counts of its direct children.
ListRow folder_row(const store::PinnedFolder& folder);

// What a search keeps of a history entry or a pinned item.
RowSource history_source(const store::HistoryEntry& entry);
RowSource pinned_source(const store::EntryMeta& meta);

}  // namespace viewer
