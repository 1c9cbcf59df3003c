/*
 * Handles the owner window's menu messages: measuring and drawing of owner-drawn items, mnemonic
 * keys, and filling submenus as they open. Measuring turns the label's extent and the font's
 * settings into input for measure_menu_item. Drawing paints into an off-screen bitmap and copies
 * it in, or draws straight onto the target when that bitmap cannot be set up. Items are recognised
 * by ODT_MENU and non-zero item data, which is read as an OwnerDrawItem pointer.
 */
#include "ui/menu_messages.hpp"

namespace ui {
namespace {

const OwnerDrawItem* menu_item_of(UINT control_type, ULONG_PTR data) {
    // Controls send the same messages with other CtlType values; those, and menu items without
    // data, are left to the window.
    if (control_type != ODT_MENU || data == 0) return nullptr;
    return reinterpret_cast<const OwnerDrawItem*>(data);
}

MenuSize text_extent(HDC dc, std::wstring_view label) {
    RECT rect{};
    ::DrawTextW(dc, label.data(), static_cast<int>(label.size()), &rect, DT_CALCRECT | kMenuLabelFormat);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

MenuSize label_extent(HWND owner, const OwnerDrawItem& item) {
    // An empty label is as high and wide as one space.
    const std::wstring_view label = item.label.empty() ? std::wstring_view(L" ") : item.label;
    // The font's own measuring DC is used when it has one; otherwise the owner window's DC, with
    // the menu font selected.
    if (HDC measuring = item.font->measure_dc.get()) return text_extent(measuring, label);
    win::WindowDc dc(owner);
    // Without a window DC the label counts as zero size.
    if (!dc) return {};
    win::SelectGuard font(dc.get(), item.font->font);
    return text_extent(dc.get(), label);
}

}  // namespace

bool on_measure_menu_item(HWND owner, MEASUREITEMSTRUCT& measure) {
    const OwnerDrawItem* item = menu_item_of(measure.CtlType, measure.itemData);
    if (!item) return false;
    MenuMeasureInput input;
    input.kind = item->kind;
    input.dpi = item->font->dpi;
    input.image_size = item->font->image_size;
    // A separator is measured without text; its height depends on the DPI only.
    if (item->kind != MenuItemKind::Separator) input.text = label_extent(owner, *item);
    input.guides = item->guides.size();
    input.own_bitmap = item->bitmap.has_value();
    const MenuSize size = measure_menu_item(input);
    // measure_menu_item never returns negatives, so the casts to UINT keep the values.
    measure.itemWidth = static_cast<UINT>(size.width);
    measure.itemHeight = static_cast<UINT>(size.height);
    return true;
}

bool on_draw_menu_item(const DRAWITEMSTRUCT& draw) {
    const OwnerDrawItem* item = menu_item_of(draw.CtlType, draw.itemData);
    if (!item) return false;
    const RECT& target = draw.rcItem;
    const int width = target.right - target.left;
    const int height = target.bottom - target.top;
    // An empty rectangle is reported as handled with nothing drawn.
    if (width < 1 || height < 1) return true;
    // Drawn off-screen and copied in one piece, so that the item never flickers.
    win::MemoryDc memory = win::make_memory_dc(::CreateCompatibleDC(draw.hDC),
                                               ::CreateCompatibleBitmap(draw.hDC, width, height));
    const win::MemoryDcParts& parts = memory.get();
    // All three must be valid, and the selection's result neither null nor HGDI_ERROR, before the
    // item is drawn off-screen at origin 0,0.
    if (parts.dc && parts.bitmap && parts.replaced && parts.replaced != HGDI_ERROR) {
        draw_menu_item(*item, parts.dc, RECT{0, 0, width, height}, draw.itemState);
        ::BitBlt(draw.hDC, target.left, target.top, width, height, parts.dc, 0, 0, SRCCOPY);
        return true;
    }
    // The fallback draws straight onto the menu's DC; SaveDC and RestoreDC put back the mode,
    // colour and objects that drawing changes.
    const int saved = ::SaveDC(draw.hDC);
    draw_menu_item(*item, draw.hDC, target, draw.itemState);
    if (saved) ::RestoreDC(draw.hDC, saved);
    return true;
}

std::optional<LRESULT> handle_menu_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_MEASUREITEM:
        // Both messages carry their structure pointer in lparam.
        if (on_measure_menu_item(window, *reinterpret_cast<MEASUREITEMSTRUCT*>(lparam))) return TRUE;
        return std::nullopt;
    case WM_DRAWITEM:
        if (on_draw_menu_item(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam))) return TRUE;
        return std::nullopt;
    case WM_MENUCHAR:
        // The typed character is the low word of wparam and the menu handle is lparam;
        // on_menu_char can itself give none.
        return on_menu_char(static_cast<wchar_t>(LOWORD(wparam)), reinterpret_cast<HMENU>(lparam));
    case WM_INITMENUPOPUP:
        fill_pending_submenu(reinterpret_cast<HMENU>(wparam));
        return std::nullopt;  // the window may have its own use for it
    default:
        return std::nullopt;
    }
}

}  // namespace ui
