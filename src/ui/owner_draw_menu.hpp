#pragma once

// The owner-drawn menus that every menu of the program is built from: the
// pop-up history menu, the tray menu, the viewer's menu bar and context menus.
//
// An owner builds a MenuRecord (a Windows menu and its item records) right
// before the menu opens, at the DPI of the place where it opens (dpi_at_point,
// monitor_dpi.hpp), appends items with the functions below, shows it with
// TrackPopupMenu (or hands it to a window as its menu bar with set_menu_bar)
// and lets the record go after the menu has closed. While the menu can be
// shown, its owner window forwards WM_MEASUREITEM, WM_DRAWITEM, WM_MENUCHAR
// and WM_INITMENUPOPUP through handle_menu_message (menu_messages.hpp).
//
// Labels are UTF-8; "&" marks the mnemonic, which Windows does not look for in
// owner-drawn items: handle_menu_message answers the keys. Names that come
// from the user go through escape_menu_label (menu_mnemonic.hpp) first.
//
// All of it belongs to the thread of the owner window: the shared counts are
// not meant to cross threads.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <windows.h>
#include <oleacc.h>

#include "ui/builtin_icons.hpp"
#include "ui/menu_geometry.hpp"
#include "ui/rgba_bitmaps.hpp"
#include "win/system_error.hpp"
#include "win/unique.hpp"

namespace ui {

// The font of one menu and all of its items, made for the menu's DPI, with
// the width of the image column that every item of the menu keeps free.
struct MenuFont {
    HFONT font = nullptr;  // own_font's handle, or the stock font
    std::uint32_t dpi = 96;
    std::uint32_t image_size = 16;
    bool stock = false;  // DEFAULT_GUI_FONT, which is never deleted
    win::UniqueFont own_font;
    // A memory DC with the font selected, in which the labels are measured:
    // a DC of the owner window for each item costs a round trip to the
    // window system under Wine, a hundred of them for a menu of folders.
    // Declared after the font, so it lets go of the font first.
    win::UniqueDc measure_dc;
};

// A built-in icon scaled for one menu; shared by the menu's icon cache and
// every item that shows it, deleted with the last of them.
using MenuIconBitmap = MenuBitmap;

struct OwnerDrawItem {
    OwnerDrawItem() = default;
    OwnerDrawItem(const OwnerDrawItem&) = delete;  // `accessible` points into it
    OwnerDrawItem& operator=(const OwnerDrawItem&) = delete;

    // Screen readers cannot read an owner-drawn item; Windows has them look
    // for this record at the head of the item data instead. It points at
    // `label`, which never changes once the item is made.
    MSAAMENUINFO accessible{};
    std::optional<MenuBitmap> bitmap;  // a thumbnail of its own
    std::wstring label;  // "&" marks the mnemonic, "&&" is one ampersand
    // Tree-line marks before the label, one per level (kGuideEmpty and so on);
    // destination-folder rows fill them after creating the item.
    std::vector<std::uint8_t> guides;
    std::shared_ptr<const MenuFont> font;
    std::shared_ptr<const MenuIconBitmap> icon;
    MenuItemKind kind = MenuItemKind::Item;
};

struct PendingSubmenu;

// The item records of one menu and of its submenus. Each record lives on its
// own so that it never moves: its address is the item data that Windows hands
// back in the three messages. Moving the whole OwnerDrawMenu keeps them.
struct OwnerDrawMenu {
    std::vector<std::unique_ptr<OwnerDrawItem>> items;
    // Keyed by the address of the icon's pixel block, not its content.
    std::vector<std::pair<const std::uint8_t*, std::shared_ptr<const MenuIconBitmap>>> icon_cache;
    std::shared_ptr<const MenuFont> font;
    // Submenus whose items are appended when they first open.
    std::vector<std::unique_ptr<PendingSubmenu>> pending;
};

// Appends the items of a submenu that is opening, into `menu`, whose records
// live as long as the whole menu's.
using SubmenuFill = std::function<void(OwnerDrawMenu& menu, HMENU submenu)>;

// A submenu that waits for its opening: the submenu's menu data points here
// until the fill has run. Its items get a record list of their own, which
// shares the font and the icons converted so far.
struct PendingSubmenu {
    SubmenuFill fill;
    OwnerDrawMenu items;
};

// Straight-alpha RGBA pixels, top-down rows, 4 bytes a pixel: a decoded thumbnail.
struct MenuPixels {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::span<const std::uint8_t> rgba;
};

// What an item shows in its image column: nothing, a thumbnail of its own, or
// a built-in icon (converted once per menu however many items show it).
using MenuItemImage = std::variant<std::monostate, MenuPixels, IconPixels>;

// An empty menu for `dpi` with its font (the stock GUI font when the menu font
// of that DPI cannot be had). Menus that show thumbnails larger than the 16-pixel
// image column widen the column to the thumbnail size.
OwnerDrawMenu new_owner_draw_menu(std::uint32_t dpi, bool shows_thumbnails = false, std::uint32_t thumbnail_size = 0);

// A new item record in `menu`; pass its address as the item data of an
// MF_OWNERDRAW item. An image that cannot be converted leaves the item without.
OwnerDrawItem* add_owner_draw_item(OwnerDrawMenu& menu, MenuItemKind kind, std::string_view label,
                                   const MenuItemImage& image = {});

// An item appended to `hmenu` with MF_OWNERDRAW and `flags` (MF_GRAYED,
// MF_CHECKED); the record, also when appending fails, stays with the menu.
std::expected<OwnerDrawItem*, win::SystemError> append_owner_draw_item(OwnerDrawMenu& menu, HMENU hmenu,
                                                                       UINT_PTR id, std::string_view label,
                                                                       UINT flags = 0,
                                                                       const MenuItemImage& image = {});

std::expected<void, win::SystemError> append_owner_draw_separator(OwnerDrawMenu& menu, HMENU hmenu);

// A new pop-up menu appended to `parent` as an owner-drawn submenu item; it
// belongs to `parent` from then on and keeps its items in `menu`.
std::expected<HMENU, win::SystemError> append_owner_draw_submenu(OwnerDrawMenu& menu, HMENU parent,
                                                                 std::string_view label,
                                                                 std::optional<IconPixels> icon = std::nullopt);

// The same, with a submenu left empty until it first opens: `fill` appends its
// items then (WM_INITMENUPOPUP, which handle_menu_message passes on), so that
// a menu of many folders opens as fast as its top level. The fill runs once,
// on the owner's thread, and must not outlive what it refers to: the menu
// and its records.
std::expected<HMENU, win::SystemError> append_owner_draw_submenu(OwnerDrawMenu& menu, HMENU parent,
                                                                 std::string_view label,
                                                                 std::optional<IconPixels> icon, SubmenuFill fill);

// Runs the fill of a submenu that waits for its opening; nothing for any
// other menu.
void fill_pending_submenu(HMENU submenu);

// A submenu whose own label is plain text: the drop-downs of a menu bar.
std::expected<HMENU, win::SystemError> append_plain_submenu(HMENU parent, std::wstring_view label);

// A Windows menu together with the item records its items point at. It is
// released handle first, records after, so that no menu ever points at freed
// records; the Windows menu is destroyed exactly once: by the record, or by
// the window that holds it as its menu bar.
class MenuRecord {
public:
    static std::expected<MenuRecord, win::SystemError> create_popup(std::uint32_t dpi, bool shows_thumbnails = false,
                                                                    std::uint32_t thumbnail_size = 0);
    static std::expected<MenuRecord, win::SystemError> create_bar(std::uint32_t dpi);

    MenuRecord(MenuRecord&& other) noexcept;
    MenuRecord& operator=(MenuRecord&& other) noexcept;
    ~MenuRecord();

    HMENU handle() const { return handle_.get(); }
    OwnerDrawMenu& items() { return items_; }
    const OwnerDrawMenu& items() const { return items_; }
    // The window that holds this menu as its menu bar, null when none.
    HWND window() const { return window_; }

    // Takes the menu back from its window (SetMenu to none); on success the
    // record owns the handle again. A record that stays attached frees only
    // its records when released and leaves the handle to the window, which
    // destroys it with itself: release it then from the window's
    // WM_NCDESTROY or later, never while the window can still draw the menu.
    std::expected<void, win::SystemError> detach();

private:
    friend std::expected<void, win::SystemError> set_menu_bar(HWND, std::optional<MenuRecord>&, MenuRecord);
    MenuRecord(win::UniqueMenu handle, OwnerDrawMenu items);
    void let_go_of_attached_handle();

    OwnerDrawMenu items_;  // declared first: released after the handle
    win::UniqueMenu handle_;
    HWND window_ = nullptr;
};

// Makes `bar` the menu bar of `window` in place of the bar held in `current`
// (empty when the window has none of ours). On success `current` holds `bar`,
// and the bar it held, which SetMenu does not destroy, is released; on failure
// `bar` is released and `current` stays as it was. Give a window its bar this
// way rather than through CreateWindowExW: a window whose creation fails
// destroys the menu it was given.
std::expected<void, win::SystemError> set_menu_bar(HWND window, std::optional<MenuRecord>& current, MenuRecord bar);

}  // namespace ui
