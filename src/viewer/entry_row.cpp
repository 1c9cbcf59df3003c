/*
 * Builds list rows from store records. The shared entry_row template fills the label, a
 * comma-joined list of formats (stored ones first, then in-memory names), an icon chosen from the
 * meta and the in-memory names, the first thumbnail, the id, the time and the kind. folder_row
 * counts a folder's direct children. RowSource keeps a copy of an entry's meta and format names so
 * that source_row can rebuild the same row later.
 */
#include "viewer/entry_row.hpp"

#include <string_view>
#include <vector>

#include "store/entry_label.hpp"

namespace viewer {

namespace {

// `names` lists the in-memory format names: strings, or formats that have one.
template <typename Names, typename NameOf>
ListRow entry_row(const store::EntryMeta& meta, const Names& names, NameOf name_of, RowKind kind) {
    ListRow row;
    row.label = store::entry_label(meta);
    std::vector<std::string_view> in_memory;
    in_memory.reserve(names.size());
    // These are views into names, which must outlive this call. The temporary vector in
    // pinned_item_row does, because it lives until the end of the full expression.
    for (const auto& name : names) in_memory.push_back(name_of(name));
    auto add = [&](std::string_view name) {
        // The separator goes only between names, e.g. "A" then "A, B".
        if (!row.formats.empty()) row.formats += ", ";
        row.formats += name;
    };
    for (const auto& format : meta.formats) add(format.format_name);
    for (const std::string_view name : in_memory) add(name);
    row.icon_kind = store::entry_icon(meta, in_memory);
    // The first format with a thumbnail supplies it; with none, the row keeps its default
    // thumbnail.
    if (const auto* with_thumb = store::first_with_thumbnail(meta)) row.thumbnail = with_thumb->thumb;
    row.id = meta.id;
    row.modified = meta.modified;
    row.row_kind = kind;
    return row;
}

std::string_view own_name(const std::string& name) { return name; }
std::string_view format_name(const store::StoredFormat& format) { return format.format_name; }

}  // namespace

ListRow history_row(const store::HistoryEntry& entry) {
    // entry.data is dereferenced, so a history entry must have its data present.
    return entry_row(entry.meta, *entry.data, format_name, RowKind::History);
}

ListRow pinned_item_row(const store::EntryMeta& meta) {
    // Pinned items have no in-memory formats, so an empty list of names is passed.
    return entry_row(meta, std::vector<std::string>{}, own_name, RowKind::Pinned);
}

ListRow source_row(const RowSource& source) {
    return entry_row(source.meta, source.in_memory_names, own_name, source_row_kind(source));
}

RowKind source_row_kind(const RowSource& source) { return source.pinned ? RowKind::Pinned : RowKind::History; }

ListRow folder_row(const store::PinnedFolder& folder) {
    ListRow row;
    row.is_folder = true;
    // Each direct child adds one to either folder_count or item_count; nothing deeper is counted.
    for (const auto& child : folder.children) ++(child.is_folder() ? row.folder_count : row.item_count);
    row.label = folder.title;
    row.id = folder.id;
    row.row_kind = RowKind::Pinned;
    row.icon_kind = IconKind::Other;
    return row;
}

RowSource history_source(const store::HistoryEntry& entry) {
    // The format names are copied from the entry's data, so the source stays usable on its own.
    RowSource source{entry.meta, {}, false};
    source.in_memory_names.reserve(entry.data->size());
    for (const auto& format : *entry.data) source.in_memory_names.push_back(format.format_name);
    return source;
}

RowSource pinned_source(const store::EntryMeta& meta) { return {meta, {}, true}; }

}  // namespace viewer
