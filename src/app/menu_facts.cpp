/*
 * Answers the viewer's menu and rename questions from a StoreData the caller has locked.
 * row_menu_info checks that the row still exists, lists its destinations, reads its formats into
 * text and image flags and, for pinned rows, finds where the row sits among its siblings.
 * node_menu_info sums a folder's items and folders. pinned_item_title looks up an item's title.
 * Each answers nothing when the row, node or item is gone.
 */
#include "app/menu_facts.hpp"

#include <algorithm>

#include "store/pinned_tree.hpp"
#include "tools/format_names.hpp"

namespace app {

namespace {

// Searches each top-level pinned node in turn and returns the first folder found with the id, or
// null when there is none.
const store::PinnedFolder* find_folder(const store::PinnedList& list, const store::EntryId& id) {
    for (const auto& node : list)
        if (const auto* found = store::find_pinned_folder(id, node)) return found;
    return nullptr;
}

struct FormatFlags {
    bool text = false;
    bool image = false;
    bool other = false;
    // Unicode text sets text and any other format sets other; a bitmap also sets image. So text
    // plus a bitmap sets all three flags.
    void add(const std::string& name) {
        if (name == text::kUnicodeTextFormat) text = true;
        else other = true;
        if (name == text::kBitmapFormat) image = true;
    }
};

// Formats from the loaded data and from the metadata both count; a repeated name only sets the
// same flag again.
FormatFlags format_flags(const store::EntryLookup& entry) {
    FormatFlags flags;
    if (entry.data)
        for (const auto& format : *entry.data) flags.add(format.format_name);
    for (const auto& format : entry.meta.formats) flags.add(format.format_name);
    return flags;
}

// Where a pinned row sits and whether it can move among its siblings.
void place_among_siblings(const store::PinnedList& tree, const store::EntryId& id, bool reorder,
                          viewer::RowMenuInfo& info) {
    const auto parent = store::find_pinned_parent(tree, id);
    if (!parent) return;
    // Location 0 is the pinned root and 1 a folder, whose id then goes into location_id.
    info.location = parent->folder ? 1 : 0;
    if (parent->folder) info.location_id = *parent->folder;
    // While searching, reordering is off and the move flags keep their defaults.
    if (!reorder) return;
    const store::PinnedList* siblings = store::folder_children(tree, parent->folder);
    if (!siblings) return;
    const auto at = std::find_if(siblings->begin(), siblings->end(), [&](const store::PinnedNode& n) { return n.id() == id; });
    if (at == siblings->end()) return;
    // The first sibling cannot move up and the last cannot move down, so an only child can do
    // neither.
    info.can_move_up = at == siblings->begin() ? 0 : 1;
    info.can_move_down = std::next(at) == siblings->end() ? 0 : 1;
}

}  // namespace

std::optional<viewer::RowMenuInfo> row_menu_info(const store::StoreData& data, const viewer::RowKey& row,
                                                 bool searching) {
    const bool pinned = row.kind == viewer::RowKind::Pinned;
    // Only pinned rows and history entry rows have menus; a history folder row or a None row gets
    // nothing.
    if (!pinned && (row.kind != viewer::RowKind::History || row.folder)) return std::nullopt;
    viewer::RowMenuInfo info;
    info.is_folder_row = row.folder;
    info.is_history_row = !pinned;
    if (row.folder) {
        if (!find_folder(data.pinned, row.id)) return std::nullopt;
        // A folder row passes its own id to pinned_destination_rows, while entry rows pass none.
        info.targets = store::pinned_destination_rows(data.pinned, row.id);
    } else {
        const auto entry = pinned ? store::lookup_pinned_item(data, row.id) : store::lookup_history_entry(data, row.id);
        if (!entry) return std::nullopt;
        info.targets = store::pinned_destination_rows(data.pinned, std::nullopt);
        const FormatFlags flags = format_flags(*entry);
        info.is_text = flags.text;
        info.is_image = flags.image;
        // True for text together with any other format, for example text and a bitmap.
        info.has_text_and_more = flags.text && flags.other;
    }
    if (pinned) place_among_siblings(data.pinned, row.id, !searching, info);
    return info;
}

std::optional<viewer::NodeMenuInfo> node_menu_info(const viewer::NodeKey& node, const store::StoreData* data) {
    using Kind = viewer::NodeKey::Kind;
    namespace nm = viewer::node_menu_info;
    if (node.kind == Kind::HistoryRoot) return nm::HistoryRoot{};
    if (node.kind != Kind::Pinned) return std::nullopt;
    // A pinned node that is not a folder is answered as the pinned root.
    if (!node.folder) return nm::PinnedRoot{};
    const store::PinnedFolder* folder = data ? find_folder(data->pinned, node.id) : nullptr;
    if (!folder) return std::nullopt;
    nm::PinnedFolder info{folder->title, node.id};
    // Sums count_pinned_nodes over each direct child, so the folder itself is not counted.
    for (const auto& child : folder->children) {
        const store::PinnedCounts counts = store::count_pinned_nodes(child);
        info.items += counts.items;
        info.folders += counts.folders;
    }
    return info;
}

std::optional<std::optional<std::string>> pinned_item_title(const store::StoreData& data, const store::EntryId& id) {
    const store::EntryMeta* item = store::find_pinned_item(data.pinned, id);
    if (!item) return std::nullopt;
    return item->title;
}

}  // namespace app
