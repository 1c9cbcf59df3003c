#pragma once

// Where everything of an owner-drawn menu item goes, at the menu's DPI: the
// measured size and the plan that the drawing code carries out. Plain values,
// no Windows API; the Windows layer maps the colour roles to system colours.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ui {

enum class MenuItemKind : std::uint8_t { Item = 0, Submenu = 1, Separator = 2 };

// Values of the tree-line marks that destination-folder rows draw before their
// label, one per level; any other value draws a plain vertical line.
inline constexpr std::uint8_t kGuideEmpty = 1;
inline constexpr std::uint8_t kGuideBranch = 2;
inline constexpr std::uint8_t kGuideLastBranch = 3;

// Width of the image column of every item of a menu: 16 at 96 DPI, or the
// thumbnail side when the menu shows larger thumbnails.
std::uint32_t menu_image_size(std::uint32_t dpi, bool shows_thumbnails, std::uint32_t thumbnail_size);

// Side of a built-in icon once it is cached for a menu: the 32 × 32 picture
// itself above 188 DPI, else scaled to the image column (at least 1).
std::uint32_t menu_icon_side(std::uint32_t dpi);

struct MenuSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const MenuSize&, const MenuSize&) = default;
};

struct MenuMeasureInput {
    MenuItemKind kind = MenuItemKind::Item;
    std::uint32_t dpi = 96;
    std::uint32_t image_size = 16;
    MenuSize text;  // the label's extent (one space's for an empty label)
    std::size_t guides = 0;
    bool own_bitmap = false;  // a thumbnail; icons and check marks do not enlarge an item
};

MenuSize measure_menu_item(const MenuMeasureInput& input);

struct MenuRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    std::int32_t width() const { return right - left; }
    std::int32_t height() const { return bottom - top; }
    friend bool operator==(const MenuRect&, const MenuRect&) = default;
};

// The system colours an item is drawn with.
enum class MenuColor : std::uint8_t { Menu, Highlight, MenuText, HighlightText, GrayText, ButtonShadow, ButtonHighlight };

struct MenuFill {
    MenuRect rect;
    MenuColor color;
    friend bool operator==(const MenuFill&, const MenuFill&) = default;
};

enum class MenuImageDraw : std::uint8_t { None, Bitmap, Icon, CheckMark };

struct MenuDrawInput {
    MenuItemKind kind = MenuItemKind::Item;
    std::uint32_t dpi = 96;
    std::uint32_t image_size = 16;
    MenuRect rect;  // where the item is drawn
    bool selected = false;
    bool disabled = false;  // grayed or disabled
    bool checked = false;
    std::optional<MenuSize> bitmap;  // the item's own picture
    bool icon = false;
    std::span<const std::uint8_t> guides;
};

struct MenuDrawPlan {
    MenuColor background = MenuColor::Menu;
    MenuImageDraw image = MenuImageDraw::None;
    MenuRect image_rect;  // bitmap at its own size, icon stretched, check mark
    std::vector<MenuFill> lines;  // separator or tree guides, after the image
    bool text = false;  // separators have none
    MenuColor text_color = MenuColor::MenuText;
    MenuRect text_rect;
};

MenuDrawPlan plan_menu_item(const MenuDrawInput& input);

}  // namespace ui
