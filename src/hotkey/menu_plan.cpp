/*
 * Turns the copied menu content into a tree of plan items. Entry items carry their entry's index +
 * 1 as id and a number prefix for their position within their own level; Submenus hold their
 * children; Placeholders fill empty parts. plan_popup_menu picks the top level by kind,
 * add_history lays out plain entries and then group folders, and pinned_items recurses through the
 * pinned tree. downs_to_first_entry reads the finished top level.
 */
#include "hotkey/menu_plan.hpp"

#include "ui/menu_mnemonic.hpp"

namespace hotkey {

namespace {

using Kind = MenuPlanItem::Kind;

// Position is 1-based within the level, and the id keeps 0 free for items that choose nothing.
// Example: index 4 shown second in a folder gets id 5 and prefix "&2 ".
MenuPlanItem entry_item(const PopupMenuContent& content, size_t index, size_t position) {
    return MenuPlanItem{Kind::Entry, number_prefix(position) + ui::escape_menu_label(content.entries[index].label),
                        static_cast<uint32_t>(index + 1), PlanImage::Entry, {}};
}

MenuPlanItem placeholder(std::string_view label) { return MenuPlanItem{Kind::Placeholder, std::string(label)}; }

MenuPlanItem submenu(std::string label, PlanImage image, std::vector<MenuPlanItem> children) {
    return MenuPlanItem{Kind::Submenu, std::move(label), 0, image, std::move(children)};
}

void add_history(const PopupMenuContent& content, std::vector<MenuPlanItem>& out) {
    for (size_t i = 0; i < content.visible; ++i) out.push_back(entry_item(content, i, i + 1));
    // The placeholder appears only when there are neither plain entries nor folders.
    if (content.visible == 0 && content.group_folders.empty()) out.push_back(placeholder(kNoHistoryLabel));
    for (const auto& group : content.group_folders) {
        std::vector<MenuPlanItem> children;
        // Numbering restarts in each folder, and end is exclusive. Example: start 10 and end 13
        // give three items, prefixes "&1 " to "&3 " and ids 11 to 13.
        for (size_t i = group.start; i < group.end; ++i) children.push_back(entry_item(content, i, i - group.start + 1));
        // Group labels get no number prefix, unlike pinned folders.
        out.push_back(submenu(ui::escape_menu_label(group.label), PlanImage::Folder, std::move(children)));
    }
}

std::vector<MenuPlanItem> pinned_items(const PopupMenuContent& content, const std::vector<MenuNode>& nodes) {
    std::vector<MenuPlanItem> out;
    if (nodes.empty()) {
        out.push_back(placeholder(kEmptyFolderLabel));
        return out;
    }
    size_t position = 0;
    for (const auto& node : nodes) {
        // Items and folders share one counter, so a folder uses up a number just as an entry does.
        ++position;
        if (const auto* item = std::get_if<MenuItemRef>(&node.value)) {
            out.push_back(entry_item(content, item->index, position));
        } else {
            const auto& folder = std::get<MenuFolder>(node.value);
            out.push_back(submenu(number_prefix(position) + ui::escape_menu_label(folder.name), PlanImage::Folder,
                                  pinned_items(content, folder.children)));
        }
    }
    return out;
}

}  // namespace

std::vector<MenuPlanItem> plan_popup_menu(const PopupMenuContent& content) {
    std::vector<MenuPlanItem> top;
    // PinnedOnly puts the pinned tree straight at the top level, with no submenu and no history.
    if (content.kind == MenuKind::PinnedOnly) {
        if (content.pinned.empty()) top.push_back(placeholder(kNoPinnedLabel));
        else top = pinned_items(content, content.pinned);
        return top;
    }
    const bool with_pinned = !content.pinned.empty();
    auto pinned_submenu = [&] {
        return submenu(std::string(kPinnedSubmenuLabel), PlanImage::Pin, pinned_items(content, content.pinned));
    };
    // The pinned submenu and its separator go before or after the history depending on
    // menu_pinned_first. With nothing pinned, neither is added.
    if (content.menu_pinned_first && with_pinned) {
        top.push_back(pinned_submenu());
        top.push_back(MenuPlanItem{Kind::Separator});
    }
    add_history(content, top);
    if (!content.menu_pinned_first && with_pinned) {
        top.push_back(MenuPlanItem{Kind::Separator});
        top.push_back(pinned_submenu());
    }
    return top;
}

uint32_t downs_to_first_entry(const std::vector<MenuPlanItem>& top) {
    uint32_t downs = 0;
    for (const auto& item : top) {
        // Separators are not counted, because the menu's Down key passes over them. Example:
        // [pinned submenu, separator, entry] gives 2.
        if (item.kind == Kind::Separator) continue;
        ++downs;
        if (item.kind == Kind::Entry) return downs;
    }
    return top.empty() ? 0 : 1;
}

}  // namespace hotkey
