#pragma once

#include <optional>
#include <string>

#include "store/store.hpp"
#include "viewer/host_types.hpp"
#include "viewer/view_rows.hpp"

// What the viewer's context menus and rename dialog ask of the store,
// answered from its data under the data lock (the caller holds it).
namespace app {

// Facts about one list row for its menu: where it may go, whether it can
// move up or down among its siblings (only pinned rows, only while no search
// narrows the list) and what kinds of data it holds. Nothing when the row is
// no longer there.
std::optional<viewer::RowMenuInfo> row_menu_info(const store::StoreData& data, const viewer::RowKey& row,
                                                 bool searching);

// Facts about one tree node for its menu; `data` is consulted for a pinned
// folder only (null: the store cannot be read). A history group has no menu.
std::optional<viewer::NodeMenuInfo> node_menu_info(const viewer::NodeKey& node, const store::StoreData* data);

// The stored title of the pinned item (an absent title when it has none);
// nothing when there is no such item.
std::optional<std::optional<std::string>> pinned_item_title(const store::StoreData& data, const store::EntryId& id);

}  // namespace app
