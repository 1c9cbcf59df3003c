#include "hotkey/menu_content.hpp"

#include <algorithm>
#include <fmt/format.h>

#include "utf/chars.hpp"

namespace hotkey {

namespace {

constexpr size_t kLabelChars = 50;

template <typename Formats>
bool has_format(const Formats& formats, std::string_view name) {
    return std::any_of(formats.begin(), formats.end(), [&](const auto& f) { return f.format_name == name; });
}

std::string_view first_line(std::string_view text) {
    const size_t feed = text.find('\n');
    if (feed == std::string_view::npos) return text;
    std::string_view line = text.substr(0, feed);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

std::optional<std::string> first_thumb(const store::EntryMeta& meta) {
    for (const auto& format : meta.formats) {
        if (format.thumb) return format.thumb;
    }
    return std::nullopt;
}

MenuEntry make_entry(const store::EntryMeta& meta, const std::vector<store::StoredFormat>* in_memory,
                     uint8_t source) {
    return MenuEntry{entry_menu_label(meta), first_thumb(meta), std::nullopt, meta.id, source,
                     menu_icon(meta, in_memory)};
}

void add_pinned(const store::PinnedList& nodes, std::vector<MenuEntry>& entries, std::vector<MenuNode>& out) {
    for (const auto& node : nodes) {
        if (const auto* folder = node.folder()) {
            auto& converted = out.emplace_back().value.emplace<MenuFolder>();
            converted.name = folder->title;
            add_pinned(folder->children, entries, converted.children);
        } else if (entries.size() < kMaxMenuEntries) {
            entries.push_back(make_entry(*node.item(), nullptr, kSourcePinned));
            out.emplace_back().value = MenuItemRef{entries.size() - 1};
        }
    }
}

}  // namespace

std::string entry_menu_label(const store::EntryMeta& meta) {
    std::string text;
    if (meta.title) text = *meta.title;
    else if (meta.preview) text = *meta.preview;
    else if (has_format(meta.formats, "CF_DIB")) text = "（画像）";
    else if (has_format(meta.formats, "CF_HDROP")) text = "（ファイル）";
    else text = "（データ）";
    return std::string(utf::first_chars(first_line(text), kLabelChars));
}

MenuIcon menu_icon(const store::EntryMeta& meta, const std::vector<store::StoredFormat>* in_memory) {
    const auto any = [&](std::string_view name) {
        return has_format(meta.formats, name) || (in_memory && has_format(*in_memory, name));
    };
    if (any("CF_DIB")) return MenuIcon::Image;
    if (any("CF_HDROP")) return MenuIcon::File;
    if (any("CF_UNICODETEXT")) return MenuIcon::Text;
    return MenuIcon::Data;
}

std::string number_prefix(size_t position) {
    if (position >= 1 && position <= 9) return fmt::format("&{} ", position);
    if (position == 10) return "&0 ";
    return {};
}

std::vector<MenuNode> build_pinned_menu_tree(const store::PinnedList& nodes, std::vector<MenuEntry>& entries) {
    std::vector<MenuNode> tree;
    add_pinned(nodes, entries, tree);
    return tree;
}

PopupMenuContent collect_menu_content(const store::StoreData& data, const config::Config& config, MenuKind kind) {
    PopupMenuContent content;
    content.kind = kind;
    content.menu_pinned_first = config.hotkey.menu_pinned_first;
    const auto& grouping = config.history.grouping;

    uint64_t taken = 0;
    if (kind != MenuKind::PinnedOnly) {
        const uint64_t wanted = grouping.enabled ? data.history.size() : config.hotkey.menu_max_items;
        taken = std::min<uint64_t>({wanted, data.history.size(), kMaxMenuEntries});
        if (grouping.enabled) {
            auto groups = store::group_history(taken, grouping);
            content.visible = groups.visible;
            taken = groups.groups.empty() ? groups.visible : groups.groups.back().end;
            content.group_folders = std::move(groups.groups);
        } else {
            content.visible = taken;
        }
    }
    content.entries.reserve(taken);
    for (uint64_t i = 0; i < taken; ++i) {
        const auto& entry = data.history[i];
        content.entries.push_back(make_entry(entry.meta, entry.data.get(), kSourceHistory));
    }
    if (kind != MenuKind::HistoryOnly) content.pinned = build_pinned_menu_tree(data.pinned, content.entries);
    return content;
}

}  // namespace hotkey
