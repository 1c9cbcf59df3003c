/*
 * Builds the pop-up menu's content from the store's data. History entries come first, then pinned
 * items, all in one flat entries vector that the pinned tree points into by index.
 * collect_menu_content decides how many history entries to take, from the grouping or
 * menu_max_items, capped by kMaxMenuEntries. add_pinned walks folders recursively and adds items
 * until that same cap.
 */
#include "hotkey/menu_content.hpp"

#include <algorithm>
#include <fmt/format.h>

#include "utf/chars.hpp"

namespace hotkey {

namespace {

// Counted in characters by utf::first_chars, not bytes.
constexpr size_t kLabelChars = 50;

std::optional<std::string> first_thumb(const store::EntryMeta& meta) {
    const auto* with_thumb = store::first_with_thumbnail(meta);
    return with_thumb ? with_thumb->thumb : std::nullopt;
}

MenuEntry make_entry(const store::EntryMeta& meta, const std::vector<store::StoredFormat>* in_memory,
                     uint8_t source) {
    return MenuEntry{entry_menu_label(meta), first_thumb(meta), meta.id, source,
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
            // The item refers to the entry just pushed, at the vector's last index.
            out.emplace_back().value = MenuItemRef{entries.size() - 1};
        }
    }
}

}  // namespace

std::string entry_menu_label(const store::EntryMeta& meta) {
    return std::string(utf::first_chars(store::entry_label(meta), kLabelChars));
}

MenuIcon menu_icon(const store::EntryMeta& meta, const std::vector<store::StoredFormat>* in_memory) {
    std::vector<std::string_view> names;
    if (in_memory) {
        names.reserve(in_memory->size());
        for (const auto& format : *in_memory) names.push_back(format.format_name);
    }
    return store::entry_icon(meta, names);
}

// Mnemonic prefixes: 1 to 9 give "&1 " to "&9 ", 10 gives "&0 ", and 0 or 11 and above give an
// empty string.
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
        // With grouping the grouper sees the whole history; otherwise the configured count, e.g.
        // menu_max_items 20 with 5 history entries takes 5.
        const uint64_t wanted = grouping.enabled ? data.history.size() : config.hotkey.menu_max_items;
        taken = std::min<uint64_t>({wanted, data.history.size(), kMaxMenuEntries});
        if (grouping.enabled) {
            auto groups = store::group_history(taken, grouping);
            content.visible = groups.visible;
            // Taken grows to the last group's end so that every entry inside a group folder is
            // loaded; with no groups only the visible ones are.
            taken = groups.groups.empty() ? groups.visible : groups.groups.back().end;
            content.group_folders = std::move(groups.groups);
        } else {
            content.visible = taken;
        }
    }
    // For PinnedOnly taken stays 0, so the entries hold pinned items alone.
    content.entries.reserve(taken);
    for (uint64_t i = 0; i < taken; ++i) {
        const auto& entry = data.history[i];
        content.entries.push_back(make_entry(entry.meta, entry.data.get(), kSourceHistory));
    }
    // Pinned items are appended after the history, so their indices start at taken.
    if (kind != MenuKind::HistoryOnly) content.pinned = build_pinned_menu_tree(data.pinned, content.entries);
    return content;
}

}  // namespace hotkey
