/*
 * Tests two conversions. rgba_to_menu_bitmap premultiplies straight RGBA into a top-down 32-bit
 * BGRA DIB section for menus. icon_from_rgba builds an HICON from a 32 × 32 RGBA block and keeps
 * its alpha straight. section_bytes reads a section's bits back in memory order so the results can
 * be compared byte by byte.
 */
#include "ui/rgba_bitmaps.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "canvas.hpp"
#include "ui/builtin_icons.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes section_bytes(HBITMAP bitmap) {
    DIBSECTION section{};
    // A handle that is not a DIB section gives an empty vector, so the comparison fails instead of
    // reading memory.
    if (::GetObjectW(bitmap, sizeof section, &section) != sizeof section) return {};
    EXPECT_EQ(section.dsBmih.biBitCount, 32);
    const auto* bits = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
    // In memory order: the first row is the top one only in a top-down section.
    return Bytes(bits, bits + section.dsBm.bmWidthBytes * section.dsBm.bmHeight);
}

TEST(RgbaToMenuBitmap, PremultipliesIntoTopDownBgra) {
    // Each colour becomes (c × a + 127) / 255, rounded to the nearest value, and is written out as
    // B, G, R, A.
    const Bytes rgba{
        255, 0,   0,  128,  // half-transparent red: (255 × 128 + 127) / 255 = 128
        10,  20,  30, 255,  // opaque
        200, 100, 50, 0,    // transparent: all zero
        1,   255, 3,  1,    // (255 × 1 + 127) / 255 = 1, (3 + 127) / 255 = 0
    };
    auto bitmap = ui::rgba_to_menu_bitmap(2, 2, rgba);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width, 2u);
    EXPECT_EQ(bitmap->height, 2u);
    // The pixels come out in their input order, which shows the rows are top-down; the first
    // pixel's red 255 at alpha 128 is the 128 in the third byte.
    EXPECT_EQ(section_bytes(bitmap->bitmap.get()), (Bytes{0, 0, 128, 128, 30, 20, 10, 255, 0, 0, 0, 0, 0, 1, 0, 1}));
}

TEST(RgbaToMenuBitmap, RefusesSizesThatDoNotMatch) {
    const Bytes four(16, 255);
    EXPECT_FALSE(ui::rgba_to_menu_bitmap(0, 4, four));
    EXPECT_FALSE(ui::rgba_to_menu_bitmap(4, 0, four));
    EXPECT_FALSE(ui::rgba_to_menu_bitmap(2, 3, four));
    EXPECT_FALSE(ui::rgba_to_menu_bitmap(4, 4, four));
    EXPECT_FALSE(ui::rgba_to_menu_bitmap(0x80000000u, 1, four));
    // Of these, only 1 × 4 matches sixteen bytes; zero sides, wrong products and a width of 2^31
    // are all refused.
    EXPECT_TRUE(ui::rgba_to_menu_bitmap(1, 4, four));
}

TEST(IconFromRgba, KeepsStraightAlphaAndDrawsThroughIt) {
    const ui::IconPixels folder = ui::builtin_icon(ui::BuiltinIcon::Folder);
    auto icon = ui::icon_from_rgba(folder);
    ASSERT_TRUE(icon) << icon.error();

    // Drawn over white: transparent pixels stay white, opaque ones are the picture.
    test::Canvas canvas(32, 32);
    canvas.fill(RGB(255, 255, 255));
    ASSERT_TRUE(::DrawIconEx(canvas.dc(), 0, 0, icon->get(), 32, 32, 0, nullptr, DI_NORMAL));
    int transparent = 0;
    int opaque = 0;
    for (std::size_t i = 0; i < ui::kIconBytes; i += 4) {
        SCOPED_TRACE(i / 4);
        // Pixel index i / 4 maps to x = index % 32 and y = index / 32, so the block is read row by
        // row from the top.
        const COLORREF drawn = canvas.pixel(static_cast<int>(i / 4 % 32), static_cast<int>(i / 4 / 32));
        if (folder[i + 3] == 0) {
            ++transparent;
            EXPECT_EQ(drawn, RGB(255, 255, 255));
        } else {
            ++opaque;
            EXPECT_EQ(drawn, RGB(folder[i], folder[i + 1], folder[i + 2]));
        }
    }
    EXPECT_GT(transparent, 0);
    EXPECT_GT(opaque, 0);
}

TEST(IconFromRgba, ColourBitmapIsBgraWithAlphaNotPremultiplied) {
    std::array<std::uint8_t, ui::kIconBytes> block{};
    for (std::size_t i = 0; i < block.size(); i += 4) {
        block[i] = 200;
        block[i + 1] = 100;
        // The byte wraps at 256, so pixels 256 apart share a blue value.
        block[i + 2] = static_cast<std::uint8_t>(i / 4);  // tells the pixels apart
        block[i + 3] = 128;
    }
    auto icon = ui::icon_from_rgba(block);
    ASSERT_TRUE(icon) << icon.error();
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(icon->get(), &info));
    // Wrapping the handles makes sure the bitmaps GetIconInfo returns are deleted.
    win::UniqueBitmap colour(info.hbmColor);
    win::UniqueBitmap mask(info.hbmMask);
    EXPECT_TRUE(info.fIcon);

    BITMAPINFO bmi{};
    // A negative height asks for top-down rows, so bits lines up with block.
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 32, -32, 1, 32, BI_RGB};
    Bytes bits(ui::kIconBytes);
    win::UniqueDc dc(::CreateCompatibleDC(nullptr));
    ASSERT_EQ(::GetDIBits(dc.get(), colour.get(), 0, 32, bits.data(), &bmi, DIB_RGB_COLORS), 32);
    for (std::size_t i = 0; i < bits.size(); i += 4) {
        SCOPED_TRACE(i / 4);
        // RGBA comes back as BGRA with alpha 128 and red 200 unchanged, so the colours were not
        // premultiplied.
        ASSERT_EQ(bits[i], block[i + 2]);
        ASSERT_EQ(bits[i + 1], 100);
        ASSERT_EQ(bits[i + 2], 200);
        ASSERT_EQ(bits[i + 3], 128);
    }
}

}  // namespace
