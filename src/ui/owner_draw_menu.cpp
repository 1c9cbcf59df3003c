/*
 * Builds the item records of owner-drawn menus and appends them to Windows menus, with each
 * record's address passed as the item data. Every item of a menu shares one font made for the
 * menu's DPI. Built-in icons are scaled once and cached by pixel address, so items that show the
 * same icon share one bitmap. A submenu can be appended empty with a fill: its pending record
 * hangs off the submenu's menu data until fill_pending_submenu clears that data and runs the fill.
 * Each record is added to the OwnerDrawMenu before the Windows append, so a failed append still
 * leaves the record owned by the menu.
 */
#include "ui/owner_draw_menu.hpp"

#include <algorithm>

#include "images/box_filter.hpp"
#include "utf/wide.hpp"

namespace ui {
namespace {

// Reads the non-client metrics for `dpi` and makes the menu font from them. If either step fails,
// it falls back to the stock GUI font and sets `stock`. If the measuring DC cannot be made,
// measure_dc stays empty and no font is selected.
std::shared_ptr<const MenuFont> make_menu_font(std::uint32_t dpi, std::uint32_t image_size) {
    auto font = std::make_shared<MenuFont>();
    font->dpi = dpi;
    font->image_size = image_size;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (::SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) {
        font->own_font.reset(::CreateFontIndirectW(&metrics.lfMenuFont));
    }
    if (font->own_font) {
        font->font = font->own_font.get();
    } else {
        font->font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
        font->stock = true;
    }
    font->measure_dc.reset(::CreateCompatibleDC(nullptr));
    if (font->measure_dc) ::SelectObject(font->measure_dc.get(), font->font);
    return font;
}

std::optional<MenuBitmap> bitmap_of(const MenuPixels& pixels) {
    return rgba_to_menu_bitmap(pixels.width, pixels.height, pixels.rgba);
}

// Looks the icon up by the address of its pixel block. On a miss it converts the icon at
// menu_icon_side for the menu's DPI: directly when that side equals kIconSide, otherwise after a
// box downscale from the kIconSide square.
std::shared_ptr<const MenuIconBitmap> cached_icon(OwnerDrawMenu& menu, IconPixels icon) {
    // A linear search keyed by pointer: two separate blocks with equal pixels are converted and
    // cached twice.
    const auto hit = std::ranges::find(menu.icon_cache, icon.data(), [](const auto& entry) { return entry.first; });
    if (hit != menu.icon_cache.end()) return hit->second;
    const std::uint32_t side = menu_icon_side(menu.font->dpi);
    std::optional<MenuBitmap> bitmap;
    if (side == kIconSide) {
        bitmap = rgba_to_menu_bitmap(side, side, icon);
    } else {
        bitmap = rgba_to_menu_bitmap(side, side, dib::downscale_box(icon, kIconSide, kIconSide, 4, side, side));
    }
    if (!bitmap) return nullptr;  // not cached: a later item tries again
    auto shared = std::make_shared<const MenuIconBitmap>(std::move(*bitmap));
    menu.icon_cache.emplace_back(icon.data(), shared);
    return shared;
}

// AppendMenuW's last argument holds the item data for MF_OWNERDRAW items and the text for
// MF_STRING items, so one helper serves both. A failure returns the thread's last error.
std::expected<void, win::SystemError> append(HMENU hmenu, UINT flags, UINT_PTR id, const void* item) {
    if (!::AppendMenuW(hmenu, flags, id, static_cast<const wchar_t*>(item))) {
        return std::unexpected(win::SystemError::last());
    }
    return {};
}

}  // namespace

// The image column width is worked out first so that it is stored in the shared MenuFont with the
// font.
OwnerDrawMenu new_owner_draw_menu(std::uint32_t dpi, bool shows_thumbnails, std::uint32_t thumbnail_size) {
    OwnerDrawMenu menu;
    menu.font = make_menu_font(dpi, menu_image_size(dpi, shows_thumbnails, thumbnail_size));
    return menu;
}

// A MenuPixels image gets a bitmap of its own, an IconPixels image goes through the menu's icon
// cache, and monostate leaves the item with neither. The returned pointer stays valid because the
// record lives behind a unique_ptr in `items`.
OwnerDrawItem* add_owner_draw_item(OwnerDrawMenu& menu, MenuItemKind kind, std::string_view label,
                                   const MenuItemImage& image) {
    auto item = std::make_unique<OwnerDrawItem>();
    if (const auto* pixels = std::get_if<MenuPixels>(&image)) {
        item->bitmap = bitmap_of(*pixels);
    } else if (const auto* icon = std::get_if<IconPixels>(&image)) {
        item->icon = cached_icon(menu, *icon);
    }
    item->label = utf::widen(label);
    // Built after `label` is assigned: it holds the MSAA signature, the label's length in wide
    // characters and a pointer into the label's buffer.
    item->accessible = {static_cast<DWORD>(MSAA_MENU_SIG), static_cast<DWORD>(item->label.size()), item->label.data()};
    item->font = menu.font;
    item->kind = kind;
    menu.items.push_back(std::move(item));
    return menu.items.back().get();
}

std::expected<OwnerDrawItem*, win::SystemError> append_owner_draw_item(OwnerDrawMenu& menu, HMENU hmenu,
                                                                       UINT_PTR id, std::string_view label,
                                                                       UINT flags, const MenuItemImage& image) {
    OwnerDrawItem* item = add_owner_draw_item(menu, MenuItemKind::Item, label, image);
    auto appended = append(hmenu, MF_OWNERDRAW | flags, id, item);
    if (!appended) return std::unexpected(appended.error());
    return item;
}

std::expected<void, win::SystemError> append_owner_draw_separator(OwnerDrawMenu& menu, HMENU hmenu) {
    // A separator has an empty label, no image and id 0; it still needs a record, because it is
    // owner-drawn too.
    OwnerDrawItem* item = add_owner_draw_item(menu, MenuItemKind::Separator, {});
    return append(hmenu, MF_SEPARATOR | MF_OWNERDRAW, 0, item);
}

std::expected<HMENU, win::SystemError> append_owner_draw_submenu(OwnerDrawMenu& menu, HMENU parent,
                                                                 std::string_view label,
                                                                 std::optional<IconPixels> icon) {
    // The handle stays in UniqueMenu until the append succeeds, so a failed append destroys the
    // new submenu; after success `parent` owns it and the handle is released.
    win::UniqueMenu submenu(::CreatePopupMenu());
    if (!submenu) return std::unexpected(win::SystemError::last());
    MenuItemImage image;
    if (icon) image = *icon;
    OwnerDrawItem* item = add_owner_draw_item(menu, MenuItemKind::Submenu, label, image);
    // For MF_POPUP the id argument carries the submenu's handle.
    auto appended = append(parent, MF_OWNERDRAW | MF_POPUP, reinterpret_cast<UINT_PTR>(submenu.get()), item);
    if (!appended) return std::unexpected(appended.error());
    return submenu.release();
}

std::expected<HMENU, win::SystemError> append_owner_draw_submenu(OwnerDrawMenu& menu, HMENU parent,
                                                                 std::string_view label,
                                                                 std::optional<IconPixels> icon, SubmenuFill fill) {
    // The pending record is built first and shares the parent's font. If the submenu cannot be
    // made or appended, the record is freed on return and the fill never runs.
    auto pending = std::make_unique<PendingSubmenu>();
    pending->fill = std::move(fill);
    pending->items.font = menu.font;
    auto submenu = append_owner_draw_submenu(menu, parent, label, icon);
    if (!submenu) return submenu;
    // After the submenu's own icon, so the fill finds that one converted too.
    pending->items.icon_cache = menu.icon_cache;
    MENUINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIM_MENUDATA;
    // The menu data holds a raw pointer to the pending record. The record stays alive because
    // menu.pending owns it, and moving a unique_ptr into that vector keeps its address.
    info.dwMenuData = reinterpret_cast<ULONG_PTR>(pending.get());
    // Without its menu data the submenu would stay empty: it is filled now.
    if (!::SetMenuInfo(*submenu, &info)) {
        // In this fallback the fill writes into the parent's `menu` rather than pending->items, so
        // its records outlive the pending record, which is freed on return.
        pending->fill(menu, *submenu);
        return submenu;
    }
    menu.pending.push_back(std::move(pending));
    return submenu;
}

// Clears the menu data before running the fill, so a second WM_INITMENUPOPUP for the same submenu
// finds zero and returns. The fill appends into pending->items, which stays owned by the parent's
// pending list.
void fill_pending_submenu(HMENU submenu) {
    MENUINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIM_MENUDATA;
    // Only these submenus of the program's own menus carry menu data.
    if (!::GetMenuInfo(submenu, &info) || info.dwMenuData == 0) return;
    auto* pending = reinterpret_cast<PendingSubmenu*>(info.dwMenuData);
    info.dwMenuData = 0;
    ::SetMenuInfo(submenu, &info);
    // Even if clearing the menu data failed, exchanging the fill for null ensures it runs at most
    // once.
    const SubmenuFill fill = std::exchange(pending->fill, nullptr);
    if (fill) fill(pending->items, submenu);
}

std::expected<HMENU, win::SystemError> append_plain_submenu(HMENU parent, std::wstring_view label) {
    win::UniqueMenu submenu(::CreatePopupMenu());
    if (!submenu) return std::unexpected(win::SystemError::last());
    // Copied into a wstring because a wstring_view need not end in a null, and AppendMenuW reads a
    // null-terminated string. No record is made: Windows draws this label itself.
    const std::wstring text(label);
    auto appended = append(parent, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(submenu.get()), text.c_str());
    if (!appended) return std::unexpected(appended.error());
    return submenu.release();
}

}  // namespace ui
