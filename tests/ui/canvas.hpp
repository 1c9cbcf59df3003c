/*
 * Gives tests an in-memory surface to draw on. The constructor makes the pixel section and its
 * device context, and drawing goes through dc() or fill(). pixel(), count() and same_pixels() then
 * read the bytes back, and each read first flushes GDI work that is still pending.
 */
#pragma once

// A 32-bit top-down DIB section selected into a memory DC, to draw into and
// read back pixel by pixel.

#include <stdexcept>

#include <windows.h>

#include "win/unique.hpp"

namespace test {

class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height) {
        BITMAPINFO info{};
        // The negative height makes the rows top-down, so row y starts at byte y × width × 4, as
        // pixel() assumes.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
        HBITMAP section = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        memory_ = win::make_memory_dc(::CreateCompatibleDC(nullptr), section);
        // Any failed step throws, so a canvas that exists always has a DC and pixel memory.
        if (!memory_.get().dc || !section || !bits_) throw std::runtime_error("cannot make a canvas");
    }

    HDC dc() const { return memory_.get().dc; }
    int width() const { return width_; }
    int height() const { return height_; }

    void fill(COLORREF colour) {
        win::UniqueBrush brush(::CreateSolidBrush(colour));
        RECT all{0, 0, width_, height_};
        ::FillRect(dc(), &all, brush.get());
    }

    COLORREF pixel(int x, int y) const {
        ::GdiFlush();
        const auto* p = static_cast<const std::uint8_t*>(bits_) + (static_cast<std::size_t>(y) * width_ + x) * 4;
        // The bytes are stored blue, green, red, so they are reordered to give a COLORREF that
        // compares with GetSysColor values.
        return RGB(p[2], p[1], p[0]);
    }

    // How many pixels of the rectangle have the colour.
    int count(const RECT& r, COLORREF colour) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) n += pixel(x, y) == colour;
        }
        return n;
    }

    // Compares the whole of other with this canvas shifted by dx, dy, so this canvas must cover
    // other's size at that offset.
    bool same_pixels(const Canvas& other, int dx = 0, int dy = 0) const {
        for (int y = 0; y < other.height_; ++y) {
            for (int x = 0; x < other.width_; ++x) {
                if (pixel(x + dx, y + dy) != other.pixel(x, y)) return false;
            }
        }
        return true;
    }

private:
    int width_;
    int height_;
    void* bits_ = nullptr;
    win::MemoryDc memory_;
};

}  // namespace test
