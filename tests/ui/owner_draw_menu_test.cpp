/*
 * Tests OwnerDrawMenu, the per-menu store of item records. new_owner_draw_menu makes a font for
 * the DPI and an image column size. add_owner_draw_item adds records that keep stable addresses
 * and share that font, and icons are converted once through icon_cache. The append functions
 * insert records into real HMENUs as owner-drawn items whose item data points at the record, which
 * begins with an MSAAMENUINFO. A submenu can be left empty with a fill callback that
 * fill_pending_submenu runs only on its first opening.
 */
#include "ui/owner_draw_menu.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ui::MenuItemKind;

// lfHeight may be negative or positive depending on how the font was asked for, so its magnitude
// is compared; a failed GetObjectW leaves 0.
LONG font_height(HFONT font) {
    LOGFONTW log{};
    ::GetObjectW(font, sizeof log, &log);
    return log.lfHeight < 0 ? -log.lfHeight : log.lfHeight;
}

TEST(OwnerDrawMenu, FontAndImageColumnFollowTheDpi) {
    const ui::OwnerDrawMenu at96 = ui::new_owner_draw_menu(96);
    // The third argument becomes image_size, 64 here, against 16 by default.
    const ui::OwnerDrawMenu at144 = ui::new_owner_draw_menu(144, true, 64);
    ASSERT_TRUE(at96.font && at144.font);
    EXPECT_EQ(at96.font->dpi, 96u);
    EXPECT_EQ(at96.font->image_size, 16u);
    EXPECT_EQ(at144.font->image_size, 64u);
    EXPECT_FALSE(at96.font->stock);
    EXPECT_EQ(::GetObjectType(at96.font->font), static_cast<DWORD>(OBJ_FONT));
    // 144 / 96 = 1.5, so the height scales by 1.5 to within a pixel of rounding.
    EXPECT_NEAR(font_height(at144.font->font), font_height(at96.font->font) * 1.5, 1.0);
    EXPECT_TRUE(at96.items.empty());
    EXPECT_TRUE(at96.icon_cache.empty());
}

TEST(OwnerDrawMenu, ItemsKeepTheirAddressesAndShareTheFont) {
    ui::OwnerDrawMenu menu = ui::new_owner_draw_menu(96);
    std::vector<const ui::OwnerDrawItem*> made;
    // A hundred additions make the items vector grow several times, yet each record keeps its
    // address because the vector holds owning pointers.
    for (int i = 0; i < 100; ++i) made.push_back(ui::add_owner_draw_item(menu, MenuItemKind::Item, "x"));
    // Moving the whole menu keeps the records where they are, and they still share the moved font.
    const ui::OwnerDrawMenu moved = std::move(menu);
    ASSERT_EQ(moved.items.size(), 100u);
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(moved.items[i].get(), made[i]);
        EXPECT_EQ(made[i]->font, moved.font);
    }
    // Reassigning the moved-from menu makes it usable again.
    menu = ui::new_owner_draw_menu(96);
    const ui::OwnerDrawItem* item = ui::add_owner_draw_item(menu, MenuItemKind::Submenu, "Tom & Jerry ツール");
    // The UTF-8 text comes back as a wide label with its single ampersand kept; adding a record
    // does no escaping.
    EXPECT_EQ(item->label, L"Tom & Jerry ツール");
    EXPECT_EQ(item->kind, MenuItemKind::Submenu);
    EXPECT_TRUE(item->guides.empty());
}

TEST(OwnerDrawMenu, IconsAreScaledOncePerMenuAndShared) {
    struct Case {
        std::uint32_t dpi, side;
    };
    // The side is 16 scaled by dpi / 96: 144 gives 24, 192 gives 32, and 188 gives 31.33, which
    // comes out as 31.
    for (const Case c : {Case{96, 16}, Case{144, 24}, Case{188, 31}, Case{192, 32}}) {
        SCOPED_TRACE(c.dpi);
        ui::OwnerDrawMenu menu = ui::new_owner_draw_menu(c.dpi);
        const ui::IconPixels folder = ui::builtin_icon(ui::BuiltinIcon::Folder);
        const auto* a = ui::add_owner_draw_item(menu, MenuItemKind::Item, "a", folder);
        const auto* b = ui::add_owner_draw_item(menu, MenuItemKind::Submenu, "b", folder);
        const auto* c2 = ui::add_owner_draw_item(menu, MenuItemKind::Item, "c", ui::builtin_icon(ui::BuiltinIcon::Text));
        ASSERT_TRUE(a->icon && b->icon && c2->icon);
        // The same pixels share one converted icon, while a different icon adds a second cache
        // entry.
        EXPECT_EQ(a->icon, b->icon);
        EXPECT_NE(a->icon, c2->icon);
        EXPECT_EQ(menu.icon_cache.size(), 2u);
        EXPECT_EQ(a->icon->width, c.side);
        EXPECT_EQ(a->icon->height, c.side);
        BITMAP bm{};
        ASSERT_TRUE(::GetObjectW(a->icon->bitmap.get(), sizeof bm, &bm));
        EXPECT_EQ(bm.bmWidth, static_cast<LONG>(c.side));
        // An icon item has no thumbnail bitmap of its own.
        EXPECT_FALSE(a->bitmap);
    }
}

TEST(OwnerDrawMenu, ThumbnailsBecomeTheItemsOwnBitmap) {
    ui::OwnerDrawMenu menu = ui::new_owner_draw_menu(96, true, 48);
    // 40 × 30 pixels × 4 bytes is 4800 bytes.
    const std::vector<std::uint8_t> rgba(40 * 30 * 4, 200);
    const auto* thumb = ui::add_owner_draw_item(menu, MenuItemKind::Item, "t", ui::MenuPixels{40, 30, rgba});
    ASSERT_TRUE(thumb->bitmap);
    EXPECT_EQ(thumb->bitmap->width, 40u);
    EXPECT_EQ(thumb->bitmap->height, 30u);
    EXPECT_FALSE(thumb->icon);
    // Pixels that do not match their size leave the item without a picture.
    const auto* broken = ui::add_owner_draw_item(menu, MenuItemKind::Item, "b", ui::MenuPixels{41, 30, rgba});
    EXPECT_FALSE(broken->bitmap);
    EXPECT_EQ(menu.items.size(), 2u);
    // Thumbnails bypass the icon cache.
    EXPECT_TRUE(menu.icon_cache.empty());
}

struct ItemInfo {
    UINT type = 0, state = 0, id = 0;
    HMENU submenu = nullptr;
    ULONG_PTR data = 0;
    std::wstring text;
};

// Reads an item by position; text is fetched only for items that are neither owner-drawn nor
// separators, since only those carry a menu string.
ItemInfo info_at(HMENU menu, UINT position) {
    wchar_t text[64]{};
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
    // returning void.
    EXPECT_TRUE(::GetMenuItemInfoW(menu, position, TRUE, &info));
    if (!(info.fType & (MFT_OWNERDRAW | MFT_SEPARATOR))) ::GetMenuStringW(menu, position, text, 64, MF_BYPOSITION);
    return {info.fType, info.fState, info.wID, info.hSubMenu, info.dwItemData, text};
}

TEST(OwnerDrawMenu, AppendsOwnerDrawnItemsThatPointAtTheirRecords) {
    auto record = ui::MenuRecord::create_popup(96);
    ASSERT_TRUE(record) << record.error();
    ui::OwnerDrawMenu& menu = record->items();
    const HMENU top = record->handle();

    auto item = ui::append_owner_draw_item(menu, top, 5, "&Open");
    ASSERT_TRUE(item) << item.error();
    auto checked = ui::append_owner_draw_item(menu, top, 6, "c", MF_CHECKED | MF_GRAYED);
    ASSERT_TRUE(checked) << checked.error();
    ASSERT_TRUE(ui::append_owner_draw_separator(menu, top));
    auto sub = ui::append_owner_draw_submenu(menu, top, "&Pinned", ui::builtin_icon(ui::BuiltinIcon::Pin));
    ASSERT_TRUE(sub) << sub.error();
    auto plain = ui::append_plain_submenu(top, L"ツール(&T)");
    ASSERT_TRUE(plain) << plain.error();
    // Four records: the item, the checked item, the separator and the owner-drawn submenu; the
    // plain submenu adds none.
    ASSERT_EQ(menu.items.size(), 4u);

    const ItemInfo open = info_at(top, 0);
    EXPECT_TRUE(open.type & MFT_OWNERDRAW);
    EXPECT_EQ(open.id, 5u);
    EXPECT_EQ(open.data, reinterpret_cast<ULONG_PTR>(*item));
    EXPECT_EQ((*item)->label, L"&Open");
    // What a screen reader finds at the head of the item data.
    const auto* accessible = reinterpret_cast<const MSAAMENUINFO*>(open.data);
    EXPECT_EQ(accessible->dwMSAASignature, static_cast<DWORD>(MSAA_MENU_SIG));
    EXPECT_EQ(std::wstring(accessible->pszWText, accessible->cchWText), L"&Open");
    // The text is null-terminated just past cchWText.
    EXPECT_EQ(accessible->pszWText[accessible->cchWText], L'\0');
    const auto* pinned = reinterpret_cast<const MSAAMENUINFO*>(info_at(top, 3).data);
    EXPECT_EQ(pinned->dwMSAASignature, static_cast<DWORD>(MSAA_MENU_SIG));
    EXPECT_EQ(std::wstring(pinned->pszWText, pinned->cchWText), L"&Pinned");

    const ItemInfo c = info_at(top, 1);
    EXPECT_TRUE(c.state & MFS_CHECKED);
    EXPECT_TRUE(c.state & MFS_GRAYED);

    const ItemInfo separator = info_at(top, 2);
    EXPECT_TRUE(separator.type & MFT_SEPARATOR);
    // The separator is owner-drawn too and has its own record at index 2.
    EXPECT_TRUE(separator.type & MFT_OWNERDRAW);
    EXPECT_EQ(separator.data, reinterpret_cast<ULONG_PTR>(menu.items[2].get()));
    EXPECT_EQ(menu.items[2]->kind, MenuItemKind::Separator);

    const ItemInfo submenu = info_at(top, 3);
    EXPECT_EQ(submenu.submenu, *sub);
    EXPECT_TRUE(submenu.type & MFT_OWNERDRAW);
    EXPECT_EQ(menu.items[3]->kind, MenuItemKind::Submenu);
    EXPECT_TRUE(menu.items[3]->icon);

    const ItemInfo bar_drop_down = info_at(top, 4);
    EXPECT_EQ(bar_drop_down.submenu, *plain);
    // The plain submenu keeps its label as an ordinary menu string.
    EXPECT_FALSE(bar_drop_down.type & MFT_OWNERDRAW);
    EXPECT_EQ(bar_drop_down.text, L"ツール(&T)");
}

TEST(OwnerDrawMenu, ASubmenuLeftForItsOpeningIsFilledOnceWithTheMenusFontAndIcons) {
    auto record = ui::MenuRecord::create_popup(96);
    ASSERT_TRUE(record) << record.error();
    ui::OwnerDrawMenu& menu = record->items();
    const ui::IconPixels folder = ui::builtin_icon(ui::BuiltinIcon::Folder);
    int fills = 0;
    const ui::OwnerDrawItem* filled = nullptr;
    // The callback gets a record store and the submenu handle to fill.
    auto sub = ui::append_owner_draw_submenu(menu, record->handle(), "folder", folder,
                                             [&](ui::OwnerDrawMenu& records, HMENU submenu) {
                                                 ++fills;
                                                 filled = *ui::append_owner_draw_item(records, submenu, 7, "inner", 0,
                                                                                      folder);
                                             });
    ASSERT_TRUE(sub) << sub.error();
    // The submenu stays empty until it is opened.
    EXPECT_EQ(::GetMenuItemCount(*sub), 0);
    // Calling it on a menu with no pending fill changes nothing, not even the count of its items.
    ui::fill_pending_submenu(record->handle());  // a menu that waits for nothing
    EXPECT_EQ(::GetMenuItemCount(record->handle()), 1);
    // The second opening does not run the callback again.
    for (int opened = 0; opened < 2; ++opened) ui::fill_pending_submenu(*sub);
    EXPECT_EQ(fills, 1);
    ASSERT_EQ(::GetMenuItemCount(*sub), 1);
    EXPECT_EQ(info_at(*sub, 0).data, reinterpret_cast<ULONG_PTR>(filled));
    EXPECT_EQ(filled->font, menu.font);
    EXPECT_EQ(filled->icon, menu.items[0]->icon);  // converted once for the whole menu
    // The outer store still holds one record, so the filled item is kept elsewhere, yet it shares
    // the menu's font and its converted icon.
    EXPECT_EQ(menu.items.size(), 1u);
}

TEST(OwnerDrawMenu, FailedAppendsReportTheErrorAndKeepTheRecord) {
    ui::OwnerDrawMenu menu = ui::new_owner_draw_menu(96);
    // Destroying the handle at once leaves an invalid menu for every append to fail on.
    HMENU gone = ::CreatePopupMenu();
    ::DestroyMenu(gone);
    EXPECT_FALSE(ui::append_owner_draw_item(menu, gone, 1, "a"));
    EXPECT_FALSE(ui::append_owner_draw_separator(menu, gone));
    EXPECT_FALSE(ui::append_owner_draw_submenu(menu, gone, "s"));
    EXPECT_FALSE(ui::append_plain_submenu(gone, L"p"));
    // Each of the three owner-draw appends leaves its record behind even though the insert failed;
    // the plain submenu makes no record.
    EXPECT_EQ(menu.items.size(), 3u);  // freed with the menu
}

}  // namespace
