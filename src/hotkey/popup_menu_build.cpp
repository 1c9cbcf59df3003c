/*
 * Builds the owner-drawn Windows menu from a plan. build_popup_menu creates a record sized for the
 * DPI's thumbnail side, then MenuBuilder walks the plan. Entries get their decoded thumbnail or a
 * built-in icon for their kind, and placeholders become grayed items with id 0. Submenus get a
 * callback that builds their children with a fresh MenuBuilder only when they open. Those
 * callbacks hold a pointer to the content, so the content must outlive the record.
 */
#include "hotkey/popup_menu_build.hpp"

#include <algorithm>
#include <memory>

#include "hotkey/menu_plan.hpp"
#include "hotkey/menu_thumbnails.hpp"
#include "hotkey/placement.hpp"
#include "images/thumbnails.hpp"
#include "ui/builtin_icons.hpp"

namespace hotkey {

namespace {

// Other, and any value not listed, falls back to the generic data icon.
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
    MenuBuilder(ui::OwnerDrawMenu& menu, const PopupMenuContent& content, int32_t thumbnail_side,
                const std::filesystem::path& data_dir)
        : menu_(menu), content_(content), thumbnail_side_(thumbnail_side), data_dir_(data_dir) {}

    // Items are taken by value so that each submenu's children can be moved into its callback
    // instead of copied.
    void append(HMENU menu, std::vector<MenuPlanItem> items) {
        for (auto& item : items) {
            switch (item.kind) {
            case MenuPlanItem::Kind::Entry:
                append_entry(menu, item);
                break;
            case MenuPlanItem::Kind::Placeholder:
                (void)ui::append_owner_draw_item(menu_, menu, 0, item.label, MF_GRAYED);
                break;
            case MenuPlanItem::Kind::Separator:
                (void)ui::append_owner_draw_separator(menu_, menu);
                break;
            case MenuPlanItem::Kind::Submenu:
                append_submenu(menu, item);
                break;
            }
        }
    }

private:
    // Its items, their thumbnails read and decoded, wait until it opens: with
    // the history grouped into folders most of the menu is never opened.
    // A submenu that cannot be made is left out with its items.
    void append_submenu(HMENU menu, MenuPlanItem& item) {
        const auto icon =
            ui::builtin_icon(item.image == PlanImage::Pin ? ui::BuiltinIcon::Pin : ui::BuiltinIcon::Folder);
        // The children go into shared storage that the callback captures. The content is captured
        // by pointer, while the side and directory are copied.
        auto children = std::make_shared<std::vector<MenuPlanItem>>(std::move(item.children));
        (void)ui::append_owner_draw_submenu(
            menu_, menu, item.label, icon,
            [content = &content_, side = thumbnail_side_, dir = data_dir_, children](ui::OwnerDrawMenu& records,
                                                                                    HMENU submenu) {
                MenuBuilder(records, *content, side, dir).append(submenu, std::move(*children));
            });
    }

    void append_entry(HMENU menu, const MenuPlanItem& item) {
        // The plan's id is the entry index + 1, so id - 1 indexes back into content.entries.
        const MenuEntry& entry = content_.entries[item.id - 1];
        // A read failure and a decode failure both fall back to the built-in icon, so the item is
        // still added.
        if (const auto thumb = read_menu_thumbnail(entry, data_dir_)) {
            // The WebP bytes are decoded to RGBA at thumbnail_side, which is 32 at 96 DPI.
            if (auto picture = dib::webp_thumbnail_rgba(*thumb, thumbnail_side_)) {
                (void)ui::append_owner_draw_item(menu_, menu, item.id, item.label, 0,
                                                 ui::MenuPixels{picture->width, picture->height, picture->pixels});
                return;
            }
        }
        (void)ui::append_owner_draw_item(menu_, menu, item.id, item.label, 0,
                                         ui::builtin_icon(builtin_for(entry.icon)));
    }

    ui::OwnerDrawMenu& menu_;
    const PopupMenuContent& content_;
    int32_t thumbnail_side_;
    std::filesystem::path data_dir_;
};

// Any entry that names a thumbnail makes the record reserve thumbnail space, even if its file
// later fails to read.
bool shows_thumbnails(const PopupMenuContent& content) {
    return std::any_of(content.entries.begin(), content.entries.end(), has_menu_thumbnail);
}

}  // namespace

std::expected<ui::MenuRecord, win::SystemError> build_popup_menu(const PopupMenuContent& content,
                                                                 std::vector<MenuPlanItem> plan, uint32_t dpi,
                                                                 const std::filesystem::path& data_dir) {
    const int32_t thumbnail_side = menu_thumbnail_side(dpi);
    auto record = ui::MenuRecord::create_popup(dpi, shows_thumbnails(content),
                                               static_cast<uint32_t>(thumbnail_side));
    // If the record could not be created, no items are built and the error is returned to the
    // caller.
    if (record) MenuBuilder(record->items(), content, thumbnail_side, data_dir).append(record->handle(), std::move(plan));
    return record;
}

}  // namespace hotkey
