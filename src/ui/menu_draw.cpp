/*
 * Carries out the plan of plan_menu_item on a device context. It maps the plan's colour roles to
 * system colours, fills the background, and blends in the item's bitmap or icon or paints the
 * check mark. It then draws tree or separator lines and, last, the label. All placement comes from
 * the plan; this code only turns roles and rectangles into GDI calls.
 */
#include "ui/menu_messages.hpp"

namespace ui {
namespace {

// The return after the switch is reached only for a value outside the enumerators.
int system_colour(MenuColor color) {
    switch (color) {
    case MenuColor::Menu: return COLOR_MENU;
    case MenuColor::Highlight: return COLOR_HIGHLIGHT;
    case MenuColor::MenuText: return COLOR_MENUTEXT;
    case MenuColor::HighlightText: return COLOR_HIGHLIGHTTEXT;
    case MenuColor::GrayText: return COLOR_GRAYTEXT;
    case MenuColor::ButtonShadow: return COLOR_BTNSHADOW;
    case MenuColor::ButtonHighlight: return COLOR_BTNHIGHLIGHT;
    }
    return COLOR_MENU;
}

RECT rect_of(const MenuRect& r) { return {r.left, r.top, r.right, r.bottom}; }

void fill(HDC dc, const MenuRect& rect, MenuColor color) {
    const RECT r = rect_of(rect);
    ::FillRect(dc, &r, ::GetSysColorBrush(system_colour(color)));
}

// Selects the picture into a temporary compatible DC and alpha-blends it from its own width and
// height into the target rectangle, stretching when the sizes differ.
void blend(HDC dc, const MenuRect& to, const MenuBitmap& picture) {
    win::UniqueDc source(::CreateCompatibleDC(dc));
    if (!source) return;
    win::SelectGuard selected(source.get(), picture.bitmap.get());
    // Constant alpha 255 with AC_SRC_ALPHA leaves the picture's per-pixel alpha as its only
    // transparency.
    const BLENDFUNCTION over{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::AlphaBlend(dc, to.left, to.top, to.width(), to.height(), source.get(), 0, 0, static_cast<int>(picture.width),
                 static_cast<int>(picture.height), over);
}

// The system's check mark as a mask, painted in the text colour over what is
// already there (a plain DrawFrameControl would paint it black on white).
void check_mark(HDC dc, const MenuRect& to, MenuColor color) {
    // The mark is square with the target's width as its side; plan_menu_item always gives the
    // check mark a square rectangle.
    const int side = to.width();
    win::MemoryDc mask = win::make_memory_dc(::CreateCompatibleDC(dc), ::CreateCompatibleBitmap(dc, side, side));
    const win::MemoryDcParts& parts = mask.get();
    if (!parts.dc || !parts.bitmap) return;
    RECT frame{0, 0, side, side};
    ::DrawFrameControl(parts.dc, &frame, DFC_MENU, DFCS_MENUCHECK);
    ::PatBlt(parts.dc, 0, 0, side, side, DSTINVERT);
    // The text colour's system brush is what the raster operation paints with where the mask is
    // white.
    win::SelectGuard brush(dc, ::GetSysColorBrush(system_colour(color)));
    // Where the mask is white the brush, elsewhere the destination (DSPDxax).
    constexpr DWORD kBrushWhereSourceIsSet = 0xE20746;
    ::BitBlt(dc, to.left, to.top, side, side, parts.dc, 0, 0, kBrushWhereSourceIsSet);
}

}  // namespace

// Builds the plain input from the item and the ODS_ flags and lets plan_menu_item choose every
// rectangle and colour. It then draws background, image, lines and text in that order, so later
// parts paint over earlier ones.
void draw_menu_item(const OwnerDrawItem& item, HDC dc, const RECT& rect, UINT state) {
    MenuDrawInput input;
    input.kind = item.kind;
    input.dpi = item.font->dpi;
    input.image_size = item.font->image_size;
    input.rect = {rect.left, rect.top, rect.right, rect.bottom};
    input.selected = (state & ODS_SELECTED) != 0;
    input.disabled = (state & (ODS_GRAYED | ODS_DISABLED)) != 0;
    input.checked = (state & ODS_CHECKED) != 0;
    // Only the bitmap's size goes into the plan; its pixels are blended from item.bitmap below.
    if (item.bitmap) input.bitmap = MenuSize{static_cast<std::int32_t>(item.bitmap->width),
                                             static_cast<std::int32_t>(item.bitmap->height)};
    input.icon = item.icon != nullptr;
    input.guides = item.guides;
    const MenuDrawPlan plan = plan_menu_item(input);

    // The whole rectangle is filled first, so transparent pixels and the text background show the
    // highlight or menu colour.
    fill(dc, input.rect, plan.background);
    switch (plan.image) {
    case MenuImageDraw::Bitmap: blend(dc, plan.image_rect, *item.bitmap); break;
    case MenuImageDraw::Icon: blend(dc, plan.image_rect, *item.icon); break;
    case MenuImageDraw::CheckMark: check_mark(dc, plan.image_rect, plan.text_color); break;
    case MenuImageDraw::None: break;
    }
    for (const MenuFill& line : plan.lines) fill(dc, line.rect, line.color);
    // Separators have no text and end after their lines.
    if (!plan.text) return;

    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(system_colour(plan.text_color)));
    // The label is drawn in the menu's font, with a transparent background over the fill.
    win::SelectGuard font(dc, item.font->font);
    RECT text = rect_of(plan.text_rect);
    UINT format = kMenuLabelFormat | DT_VCENTER;
    // When keyboard cues are not wanted, the underline of the mnemonic is hidden; DrawTextW treats
    // the single "&" as a prefix either way.
    if (state & ODS_NOACCEL) format |= DT_HIDEPREFIX;
    ::DrawTextW(dc, item.label.data(), static_cast<int>(item.label.size()), &text, format);
}

}  // namespace ui
