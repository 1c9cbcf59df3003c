#include "hotkey/popup_menu_build.hpp"

#include <algorithm>

#include "hotkey/menu_plan.hpp"
#include "hotkey/placement.hpp"
#include "images/thumbnails.hpp"
#include "ui/builtin_icons.hpp"

namespace hotkey {

namespace {

ui::BuiltinIcon builtin_for(MenuIcon icon) {
    switch (icon) {
    case MenuIcon::Image:
        return ui::BuiltinIcon::Image;
    case MenuIcon::Files:
        return ui::BuiltinIcon::File;
    case MenuIcon::Text:
        return ui::BuiltinIcon::Text;
    case MenuIcon::Other:
        break;
    }
    return ui::BuiltinIcon::Data;
}

class MenuBuilder {
public:
    MenuBuilder(ui::MenuRecord& record, const PopupMenuContent& content, int32_t thumbnail_side)
        : record_(record), content_(content), thumbnail_side_(thumbnail_side) {}

    void append(HMENU menu, const std::vector<MenuPlanItem>& items) {
        for (const auto& item : items) {
            switch (item.kind) {
            case MenuPlanItem::Kind::Entry:
                append_entry(menu, item);
                break;
            case MenuPlanItem::Kind::Placeholder:
                (void)ui::append_owner_draw_item(record_.items(), menu, 0, item.label, MF_GRAYED);
                break;
            case MenuPlanItem::Kind::Separator:
                (void)ui::append_owner_draw_separator(record_.items(), menu);
                break;
            case MenuPlanItem::Kind::Submenu: {
                const auto icon = ui::builtin_icon(item.image == PlanImage::Pin ? ui::BuiltinIcon::Pin
                                                                                : ui::BuiltinIcon::Folder);
                // A submenu that cannot be made is left out with its items.
                if (auto sub = ui::append_owner_draw_submenu(record_.items(), menu, item.label, icon)) {
                    append(*sub, item.children);
                }
                break;
            }
            }
        }
    }

private:
    void append_entry(HMENU menu, const MenuPlanItem& item) {
        const MenuEntry& entry = content_.entries[item.id - 1];
        if (entry.thumb_data) {
            if (auto picture = dib::webp_thumbnail_rgba(*entry.thumb_data, thumbnail_side_)) {
                (void)ui::append_owner_draw_item(record_.items(), menu, item.id, item.label, 0,
                                                 ui::MenuPixels{picture->width, picture->height, picture->pixels});
                return;
            }
        }
        (void)ui::append_owner_draw_item(record_.items(), menu, item.id, item.label, 0,
                                         ui::builtin_icon(builtin_for(entry.icon)));
    }

    ui::MenuRecord& record_;
    const PopupMenuContent& content_;
    int32_t thumbnail_side_;
};

bool shows_thumbnails(const PopupMenuContent& content) {
    return std::any_of(content.entries.begin(), content.entries.end(),
                       [](const MenuEntry& entry) { return entry.thumb_data.has_value(); });
}

}  // namespace

std::expected<ui::MenuRecord, win::SystemError> build_popup_menu(const PopupMenuContent& content,
                                                                 const std::vector<MenuPlanItem>& plan, uint32_t dpi) {
    const int32_t thumbnail_side = menu_thumbnail_side(dpi);
    auto record = ui::MenuRecord::create_popup(dpi, shows_thumbnails(content), static_cast<uint32_t>(thumbnail_side));
    if (record) MenuBuilder(*record, content, thumbnail_side).append(record->handle(), plan);
    return record;
}

std::expected<ui::MenuRecord, win::SystemError> build_popup_menu(const PopupMenuContent& content, uint32_t dpi) {
    return build_popup_menu(content, plan_popup_menu(content), dpi);
}

}  // namespace hotkey
