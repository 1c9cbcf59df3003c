#pragma once

// Straight-alpha RGBA pictures made into GDI objects: menu bitmaps for
// AlphaBlend and icons for windows, rows and the tray.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>

#include <windows.h>

#include "ui/builtin_icons.hpp"
#include "win/system_error.hpp"
#include "win/unique.hpp"

namespace ui {

// A 32-bit top-down DIB section with premultiplied alpha.
struct MenuBitmap {
    win::UniqueBitmap bitmap;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// None unless width and height are above 0 and `rgba` holds exactly
// width × height × 4 bytes, or when the section cannot be made.
std::optional<MenuBitmap> rgba_to_menu_bitmap(std::uint32_t width, std::uint32_t height,
                                              std::span<const std::uint8_t> rgba);

// The same from pixels already in that form (blue, green, red, alpha,
// premultiplied), as the image loader hands them over.
std::optional<MenuBitmap> bgra_to_bitmap(std::uint32_t width, std::uint32_t height,
                                         std::span<const std::uint8_t> bgra);

// A 32 × 32 icon with the picture's own alpha.
std::expected<win::UniqueIcon, win::SystemError> icon_from_rgba(IconPixels rgba);

}  // namespace ui
