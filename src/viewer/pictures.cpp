/*
 * Paints the viewer's built-in icons in code. A Canvas holds a square RGBA buffer, kPictureSide
 * pixels a side, that starts transparent; each shape overwrites pixels opaquely in drawing order,
 * so later shapes cover earlier ones. picture_rgba picks the shapes for a Picture and hands the
 * buffer out.
 */
#include "viewer/pictures.hpp"

#include <cmath>

namespace viewer {

namespace {

struct Colour {
    // Alpha defaults to 255, so a colour given as three numbers is opaque.
    uint8_t r, g, b, a = 255;
};

class Canvas {
public:
    Canvas() : pixels_(kPictureSide * kPictureSide * 4, 0) {}

    // Right and bottom are exclusive: fill(15, 7, 17, 17) paints a column two pixels wide from y 7
    // to 16.
    void fill(int left, int top, int right, int bottom, Colour c) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) put(x, y, c);
    }
    // A filled rectangle with a one-pixel outline.
    void box(int left, int top, int right, int bottom, Colour inside, Colour outline) {
        fill(left, top, right, bottom, outline);
        fill(left + 1, top + 1, right - 1, bottom - 1, inside);
    }
    // A pixel is painted when its centre lies within the radius; every pixel of the canvas is
    // tested.
    void disc(double cx, double cy, double radius, Colour c) {
        for (int y = 0; y < static_cast<int>(kPictureSide); ++y)
            for (int x = 0; x < static_cast<int>(kPictureSide); ++x)
                if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius) put(x, y, c);
    }
    // Moves the buffer out and leaves the canvas empty, so it is the last call.
    std::vector<uint8_t> take() { return std::move(pixels_); }

private:
    void put(int x, int y, Colour c) {
        // Shapes that reach past the edge are clipped here, one pixel at a time.
        if (x < 0 || y < 0 || x >= static_cast<int>(kPictureSide) || y >= static_cast<int>(kPictureSide)) return;
        auto* p = &pixels_[(static_cast<size_t>(y) * kPictureSide + x) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
    std::vector<uint8_t> pixels_;
};

constexpr Colour kInk{64, 64, 64};
constexpr Colour kPaper{250, 250, 250};
constexpr Colour kFolder{240, 196, 72};
constexpr Colour kFolderEdge{176, 132, 32};

void draw_folder(Canvas& c) {
    // The body is drawn over the lower part of the tab, covering the tab's bottom outline.
    c.box(2, 6, 14, 11, kFolder, kFolderEdge);
    c.box(2, 9, 30, 27, kFolder, kFolderEdge);
}

void draw_page(Canvas& c) { c.box(6, 2, 26, 30, kPaper, kInk); }

}  // namespace

std::vector<uint8_t> picture_rgba(Picture picture) {
    Canvas c;
    switch (picture) {
    case Picture::HistoryRoot:  // a clock face
        c.disc(16, 16, 14, kInk);
        // A paper disc 1.5 pixels smaller inside the ink disc leaves a ring as the face's rim.
        c.disc(16, 16, 12.5, kPaper);
        c.fill(15, 7, 17, 17, kInk);
        c.fill(15, 15, 23, 17, kInk);
        break;
    case Picture::Folder:
        draw_folder(c);
        break;
    case Picture::PinnedRoot:  // a drawing pin
        c.disc(16, 10, 8, {208, 48, 48});
        c.fill(15, 16, 17, 30, kInk);
        break;
    case Picture::Text:
        draw_page(c);
        // The lines lie at y 8, 12, 16, 20 and 24; the last ends at x 18 instead of 22.
        for (int y = 8; y <= 24; y += 4) c.fill(10, y, y == 24 ? 18 : 22, y + 2, kInk);
        break;
    case Picture::Image:
        c.box(2, 5, 30, 27, {176, 216, 240}, kInk);
        c.disc(10, 12, 3, {248, 208, 64});
        // The steps narrow upward into a hill: i 0 paints row 25 from x 8 to 25, and i 8 paints
        // row 17 from x 16 to 17.
        for (int i = 0; i < 9; ++i) c.fill(8 + i, 25 - i, 26 - i, 26 - i, {64, 152, 72});
        break;
    case Picture::File:
        draw_page(c);
        c.fill(19, 2, 26, 9, {200, 200, 200});
        c.fill(10, 14, 22, 16, kInk);
        c.fill(10, 19, 22, 21, kInk);
        break;
    case Picture::OtherData:
        draw_page(c);
        for (int y = 9; y < 25; y += 5)
            for (int x = 10; x < 22; x += 5) c.fill(x, y, x + 3, y + 3, {96, 96, 160});
        break;
    }
    return c.take();
}

}  // namespace viewer
