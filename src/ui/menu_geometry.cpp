/*
 * Computes the size and the drawing plan of an owner-drawn menu item from plain numbers.
 * measure_menu_item adds up left margin, image column, gap, label, right margin and guide columns,
 * all scaled from 96 DPI. plan_menu_item lays out the same columns inside the rectangle the menu
 * gives. Both must use the same margins, or labels would be clipped or leave a gap. Guides are
 * 16-unit columns that push the text to the right.
 */
#include "ui/menu_geometry.hpp"

#include <algorithm>

#include "ui/dpi_scale.hpp"

namespace ui {
namespace {

constexpr std::uint32_t kBuiltinIconSide = 32;
// Above this DPI a built-in icon is shown at its own 32 pixels.
constexpr std::uint32_t kIconKeepsSizeAbove = 188;

// Sums are kept in 64 bits and clamped here to zero or more before narrowing.
std::int32_t at_least_zero(std::int64_t v) { return static_cast<std::int32_t>(std::max<std::int64_t>(v, 0)); }

// The picture centred in the image column, which starts at x0.
MenuRect centred(std::int32_t x0, std::int32_t image_size, const MenuRect& item, std::int32_t w, std::int32_t h) {
    // Halves truncate toward zero; a picture larger than the column gets a negative offset and
    // overhangs it on both sides.
    const std::int32_t left = x0 + (image_size - w) / 2;
    const std::int32_t top = item.top + (item.height() - h) / 2;
    return {left, top, left + w, top + h};
}

void add_guides(MenuDrawPlan& plan, const MenuDrawInput& in, MenuColor color) {
    // Line thickness is one unit scaled but at least one pixel; each guide column is 16 units
    // wide.
    const std::int32_t t = std::max(1, scale(1, in.dpi));
    const std::int32_t w = scale(16, in.dpi);
    const std::int32_t top = in.rect.top;
    const std::int32_t bottom = in.rect.bottom;
    const std::int32_t mid = (top + bottom) / 2;
    const std::int32_t left = plan.text_rect.left;
    for (std::size_t k = 0; k < in.guides.size(); ++k) {
        const auto column = static_cast<std::int32_t>(k);
        // x is the middle of column k and e its right edge less one thickness; at 96 DPI with the
        // text at 30, column 0 has x = 38 and e = 45.
        const std::int32_t x = left + w / 2 + column * w;
        const std::int32_t e = left - t + (column + 1) * w;
        switch (in.guides[k]) {
        case kGuideEmpty:
            break;
        case kGuideBranch:
            plan.lines.push_back({{x, top, x + t, bottom}, color});
            plan.lines.push_back({{x, mid, e, mid + t}, color});
            break;
        // The last branch stops its vertical line just past the middle, so it turns into the
        // horizontal stroke instead of going on down.
        case kGuideLastBranch:
            plan.lines.push_back({{x, top, x + t, mid + t}, color});
            plan.lines.push_back({{x, mid, e, mid + t}, color});
            break;
        // Any other value draws a full-height vertical line only.
        default:
            plan.lines.push_back({{x, top, x + t, bottom}, color});
            break;
        }
    }
    // The text moves right by one column per guide, after the lines were placed from its old left
    // edge.
    plan.text_rect.left += w * static_cast<std::int32_t>(in.guides.size());
}

}  // namespace

std::uint32_t menu_image_size(std::uint32_t dpi, bool shows_thumbnails, std::uint32_t thumbnail_size) {
    // At 144 DPI the icon column is (16·144+48)/96 = 24; a thumbnail size of 64 widens it to 64,
    // one of 20 does not.
    const auto icon = static_cast<std::uint32_t>(scale(16, dpi));
    return shows_thumbnails && thumbnail_size > icon ? thumbnail_size : icon;
}

std::uint32_t menu_icon_side(std::uint32_t dpi) {
    // At 288 DPI the icon stays at 32 pixels although the column is (16·288+48)/96 = 48; at 144
    // DPI it is scaled to 24.
    if (dpi > kIconKeepsSizeAbove) return kBuiltinIconSide;
    return static_cast<std::uint32_t>(std::max(1, scale(16, dpi)));
}

MenuSize measure_menu_item(const MenuMeasureInput& in) {
    // A separator asks for no width, so the menu's width comes from the other items, and for 9
    // units of height.
    if (in.kind == MenuItemKind::Separator) return {0, scale(9, in.dpi)};
    const std::int64_t image = in.image_size;
    // The same columns plan_menu_item lays out: margin 4, image, gap 6, label, margin 8, 16 per
    // guide. At 96 DPI a 100-pixel label with image 16 and one guide gives 150.
    const std::int64_t width = std::int64_t{in.text.width} + image + scale(4, in.dpi) + scale(6, in.dpi) +
                               scale(8, in.dpi) + std::int64_t{scale(16, in.dpi)} * static_cast<std::int64_t>(in.guides);
    std::int64_t height = std::int64_t{in.text.height} + 2 * std::int64_t{scale(4, in.dpi)};
    // Only a thumbnail can make a row taller than the text plus 4 units above and below; it gets 2
    // units above and below itself.
    if (in.own_bitmap) height = std::max(height, 2 * std::int64_t{scale(2, in.dpi)} + image);
    return {at_least_zero(width), at_least_zero(height)};
}

MenuDrawPlan plan_menu_item(const MenuDrawInput& in) {
    MenuDrawPlan plan;
    const MenuRect& r = in.rect;
    // A separator is never drawn highlighted.
    const bool selected = in.selected && in.kind != MenuItemKind::Separator;
    plan.background = selected ? MenuColor::Highlight : MenuColor::Menu;

    if (in.kind == MenuItemKind::Separator) {
        const std::int32_t m = scale(4, in.dpi);
        const std::int32_t mid = (r.top + r.bottom) / 2;
        const std::int32_t t = std::max(1, scale(1, in.dpi));
        // Two lines of one thickness meet at the middle, shadow above and highlight below, inset 4
        // units on both sides.
        plan.lines.push_back({{r.left + m, mid - t, r.right - m, mid}, MenuColor::ButtonShadow});
        plan.lines.push_back({{r.left + m, mid, r.right - m, mid + t}, MenuColor::ButtonHighlight});
        return plan;
    }

    plan.text = true;
    // Disabled wins over selected.
    plan.text_color = in.disabled ? MenuColor::GrayText : selected ? MenuColor::HighlightText : MenuColor::MenuText;

    const auto image_size = static_cast<std::int32_t>(in.image_size);
    const std::int32_t x0 = r.left + scale(4, in.dpi);
    const std::int32_t icon_max = scale(16, in.dpi);
    if (in.bitmap) {
        plan.image = MenuImageDraw::Bitmap;
        plan.image_rect = centred(x0, image_size, r, in.bitmap->width, in.bitmap->height);
    } else if (in.icon) {
        // An icon is a square of the row height less 2 units above and below, capped at 16 units
        // and at least one pixel.
        const std::int32_t d = std::max(1, std::min(r.height() - 2 * scale(2, in.dpi), icon_max));
        plan.image = MenuImageDraw::Icon;
        plan.image_rect = centred(x0, image_size, r, d, d);
    } else if (in.checked) {
        // A check mark shows only when there is neither bitmap nor icon, and never in a
        // zero-height row.
        const std::int32_t c = std::min(r.height(), icon_max);
        if (c > 0) {
            plan.image = MenuImageDraw::CheckMark;
            plan.image_rect = centred(x0, image_size, r, c, c);
        }
    }

    // The text starts after the full image column whether or not an image is drawn, so all labels
    // of a menu line up.
    plan.text_rect = {x0 + image_size + scale(6, in.dpi), r.top, r.right - scale(8, in.dpi), r.bottom};
    add_guides(plan, in, plan.text_color);
    return plan;
}

}  // namespace ui
