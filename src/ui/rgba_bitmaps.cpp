/*
 * Turns RGBA or BGRA pixel spans into 32-bit top-down DIB sections, and RGBA icons into HICONs.
 * Both bitmap paths share section_of, which checks the sizes, creates the section and copies the
 * pixels into it. The RGBA path then premultiplies and reorders the pixels in place in the
 * section's own memory; the BGRA path keeps them as given. icon_from_rgba combines a 32-bit colour
 * bitmap with a blank monochrome mask.
 */
#include "ui/rgba_bitmaps.hpp"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "images/byte_order.hpp"
#include "images/pixel_order.hpp"

namespace ui {

namespace {

// The section with the pixels copied in, and its bits to finish them in place.
std::optional<std::pair<MenuBitmap, std::span<std::uint8_t>>> section_of(std::uint32_t width, std::uint32_t height,
                                                                         std::span<const std::uint8_t> pixels) {
    // A size above INT32_MAX could not be stored in LONG, nor negated for the top-down height.
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) return std::nullopt;
    // The span must hold exactly width × height × 4 bytes: for example, 2 × 3 pixels need exactly
    // 24 bytes, and 23 or 25 are refused.
    if (dib::checked_product(width, height, 4) != pixels.size()) return std::nullopt;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = -static_cast<LONG>(height);  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    win::UniqueBitmap section(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // Both are checked, because a section without bits leaves nowhere to copy to.
    if (!section || !bits) return std::nullopt;
    // The span points into the section's own memory, which stays valid while the bitmap handle
    // inside MenuBitmap lives.
    std::span<std::uint8_t> copied(static_cast<std::uint8_t*>(bits), pixels.size());
    std::copy(pixels.begin(), pixels.end(), copied.begin());
    return std::pair{MenuBitmap{std::move(section), width, height}, copied};
}

}  // namespace

std::optional<MenuBitmap> rgba_to_menu_bitmap(std::uint32_t width, std::uint32_t height,
                                              std::span<const std::uint8_t> rgba) {
    auto made = section_of(width, height, rgba);
    if (!made) return std::nullopt;
    // Writes straight into the section, so no extra buffer is made.
    dib::premultiply_to_bgra(made->second);
    return std::move(made->first);
}

std::optional<MenuBitmap> bgra_to_bitmap(std::uint32_t width, std::uint32_t height,
                                         std::span<const std::uint8_t> bgra) {
    auto made = section_of(width, height, bgra);
    if (!made) return std::nullopt;
    return std::move(made->first);
}

std::expected<win::UniqueIcon, win::SystemError> icon_from_rgba(IconPixels rgba) {
    // A copy, because the byte swap works in place and the input is read-only.
    std::vector<std::uint8_t> pixels(rgba.begin(), rgba.end());
    dib::swap_to_bgra(pixels);
    win::UniqueBitmap colour(::CreateBitmap(kIconSide, kIconSide, 1, 32, pixels.data()));
    if (!colour) return std::unexpected(win::SystemError::last());
    // An all-zero AND mask: the colour bitmap's alpha alone decides.
    const std::array<std::uint8_t, kIconSide * kIconSide / 8> mask_bits{};
    // One bit per pixel, so kIconSide × kIconSide / 8 bytes; all zero, so no pixel is masked out.
    win::UniqueBitmap mask(::CreateBitmap(kIconSide, kIconSide, 1, 1, mask_bits.data()));
    if (!mask) return std::unexpected(win::SystemError::last());
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmMask = mask.get();
    info.hbmColor = colour.get();
    // CreateIconIndirect makes its own copies of both bitmaps, so `colour` and `mask` are deleted
    // on return while the icon stays valid.
    win::UniqueIcon icon(::CreateIconIndirect(&info));
    if (!icon) return std::unexpected(win::SystemError::last());
    return icon;
}

}  // namespace ui
