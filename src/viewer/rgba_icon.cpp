/*
 * Builds an icon from straight RGBA pixels. The pixels are copied into a 32-bit top-down DIB
 * section with red and blue swapped. That bitmap is paired with a blank monochrome mask and handed
 * to CreateIconIndirect.
 */
#include "viewer/rgba_icon.hpp"

#include <cstring>

namespace viewer {

win::UniqueIcon icon_from_rgba(std::span<const uint8_t> rgba, uint32_t width, uint32_t height) {
    // Too little data gives an empty icon before anything is allocated; a 16×16 icon needs 1024
    // bytes, and the product is computed in size_t rather than uint32_t.
    if (rgba.size() < size_t{width} * height * 4) return {};
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = static_cast<LONG>(width);
    header.bV5Height = -static_cast<LONG>(height);  // top-down rows
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    // With these masks each pixel's memory bytes are B, G, R, A in that order, which the loop
    // below fills.
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;

    void* bits = nullptr;
    win::UniqueBitmap colour(::CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits,
                                           nullptr, 0));
    if (!colour || !bits) return {};
    auto* out = static_cast<uint8_t*>(bits);
    // The red and blue bytes trade places, so output byte 0 takes input byte 2; alpha is copied
    // unchanged, not premultiplied.
    for (size_t i = 0; i < size_t{width} * height; ++i) {
        out[i * 4 + 0] = rgba[i * 4 + 2];
        out[i * 4 + 1] = rgba[i * 4 + 1];
        out[i * 4 + 2] = rgba[i * 4 + 0];
        out[i * 4 + 3] = rgba[i * 4 + 3];
    }
    // The alpha channel carries the shape; the mask only has to exist.
    win::UniqueBitmap mask(::CreateBitmap(static_cast<int>(width), static_cast<int>(height), 1, 1, nullptr));
    if (!mask) return {};
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = colour.get();
    info.hbmMask = mask.get();
    return win::UniqueIcon(::CreateIconIndirect(&info));
}

}  // namespace viewer
