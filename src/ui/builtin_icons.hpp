#pragma once

// The program's own pictures: 32 × 32 straight-alpha RGBA blocks of 4096
// bytes, shared by the menus, the viewer's tree and rows, the window icons
// and the tray.

#include <cstddef>
#include <cstdint>
#include <span>

namespace ui {

inline constexpr std::uint32_t kIconSide = 32;
inline constexpr std::size_t kIconBytes = kIconSide * kIconSide * 4;

using IconPixels = std::span<const std::uint8_t, kIconBytes>;

enum class BuiltinIcon : std::uint8_t {
    Text,     // text entries
    Image,    // bitmaps
    File,     // file lists
    Data,     // any other data
    Folder,   // group and pinned folders
    Pin,      // the pinned submenu and the pinned root
    History,  // the history root
    WatchingOn,   // tray: clipboard watching on
    WatchingOff,  // tray: clipboard watching off
};

// The block of an icon. Every call gives the same block at the same address:
// menus cache the bitmaps they make by that address.
IconPixels builtin_icon(BuiltinIcon icon);

}  // namespace ui
