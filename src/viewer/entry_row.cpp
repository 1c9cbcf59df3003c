#include "viewer/entry_row.hpp"

#include <algorithm>
#include <string_view>

namespace viewer {

namespace {

constexpr std::string_view kBitmap = "CF_DIB";
constexpr std::string_view kFiles = "CF_HDROP";
constexpr std::string_view kText = "CF_UNICODETEXT";

// The text up to its first line break, without a CR just before it.
std::string first_line(std::string_view text) {
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::string(text);
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return std::string(line);
}

bool any_saved(const store::EntryMeta& meta, std::string_view name) {
    return std::any_of(meta.formats.begin(), meta.formats.end(),
                       [&](const store::FormatMeta& f) { return f.format_name == name; });
}

std::string entry_label(const store::EntryMeta& meta) {
    if (meta.title) return first_line(*meta.title);
    if (meta.preview) return first_line(*meta.preview);
    if (any_saved(meta, kBitmap)) return "（画像）";
    if (any_saved(meta, kFiles)) return "（ファイル）";
    return "（データ）";
}

// `names` lists the in-memory format names: strings, or formats that have one.
template <typename Names, typename NameOf>
ListRow entry_row(const store::EntryMeta& meta, const Names& names, NameOf name_of, RowKind kind) {
    ListRow row;
    row.label = entry_label(meta);
    bool bitmap = false, files = false, text = false;
    auto add = [&](std::string_view name) {
        if (!row.formats.empty()) row.formats += ", ";
        row.formats += name;
        bitmap = bitmap || name == kBitmap;
        files = files || name == kFiles;
        text = text || name == kText;
    };
    for (const auto& format : meta.formats) add(format.format_name);
    for (const auto& name : names) add(name_of(name));
    row.icon_kind = bitmap ? IconKind::Image : files ? IconKind::FileList : text ? IconKind::Text : IconKind::Other;
    for (const auto& format : meta.formats) {
        if (format.thumb) {
            row.thumbnail = format.thumb;
            break;
        }
    }
    row.id = meta.id;
    row.modified = meta.modified;
    row.row_kind = kind;
    return row;
}

std::string_view own_name(const std::string& name) { return name; }
std::string_view format_name(const store::StoredFormat& format) { return format.format_name; }

}  // namespace

ListRow history_row(const store::HistoryEntry& entry) {
    return entry_row(entry.meta, *entry.data, format_name, RowKind::History);
}

ListRow pinned_item_row(const store::EntryMeta& meta) {
    return entry_row(meta, std::vector<std::string>{}, own_name, RowKind::Pinned);
}

ListRow source_row(const RowSource& source) {
    return entry_row(source.meta, source.in_memory_names, own_name,
                     source.pinned ? RowKind::Pinned : RowKind::History);
}

ListRow folder_row(const store::PinnedFolder& folder) {
    ListRow row;
    row.is_folder = true;
    for (const auto& child : folder.children) ++(child.is_folder() ? row.folder_count : row.item_count);
    row.label = folder.title;
    row.id = folder.id;
    row.row_kind = RowKind::Pinned;
    row.icon_kind = IconKind::Other;
    return row;
}

RowSource history_source(const store::HistoryEntry& entry) {
    RowSource source{entry.meta, {}, false};
    source.in_memory_names.reserve(entry.data->size());
    for (const auto& format : *entry.data) source.in_memory_names.push_back(format.format_name);
    return source;
}

RowSource pinned_source(const store::EntryMeta& meta) { return {meta, {}, true}; }

}  // namespace viewer
