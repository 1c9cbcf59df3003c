/*
 * Builds and shows the translucent window that follows the cursor during a drag. draw_image paints
 * the row's picture and bold title onto a highlight-coloured bitmap whose size comes from the DPI
 * metrics. show_drag_image places a layered, non-activating, click-through pop-up owned by the
 * viewer at drag_image_position and moves the bitmap into it. DragImageWindow then owns that
 * bitmap through its Args and blits it on each WM_PAINT.
 */
#include "viewer/drag_image.hpp"

#include <algorithm>

#include "runtime/window_class.hpp"
#include "ui/passive_window.hpp"
#include "viewer/list_control.hpp"

namespace viewer {

namespace {

// Alpha for SetLayeredWindowAttributes: 192 of 255 leaves the image about three quarters opaque,
// so the rows under it still show.
constexpr BYTE kImageAlpha = 192;

// DT_CALCRECT only measures. The bold font is selected because the title is drawn bold, and the
// guard restores the old font. An empty label measures 0, so the image gets no title space.
int32_t label_width(HDC dc, HFONT bold, const std::wstring& label) {
    if (label.empty()) return 0;
    win::SelectGuard font(dc, bold);
    RECT r{0, 0, 0, 0};
    ::DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    return r.right - r.left;
}

// The picture square, then the title to the right of it.
win::UniqueBitmap draw_image(HWND viewer, ViewerState& state, const ListRow& row, SIZE& size) {
    win::WindowDc screen(viewer);
    if (!screen) return {};
    win::UniqueDc memory(::CreateCompatibleDC(screen.get()));
    if (!memory) return {};
    const auto& metrics = state.dpi.metrics;
    const int32_t margin = static_cast<int32_t>(metrics.margin), icon = static_cast<int32_t>(metrics.icon_size);
    const std::wstring label = display_line(row.label);
    // The title's width, capped at scale(240, dpi). It is measured on the memory DC before any
    // bitmap is selected into it.
    const int32_t lw = std::min(scale(240, state.dpi.dpi), label_width(memory.get(), state.dpi.bold_font.get(), label));
    const int32_t h = icon + 2 * margin;
    // Example: icon 32 and margin 4 give h = 40. A title 100 wide gives 40 + 4 + 100 = 144 by 40.
    // With no title the image is a 40 by 40 square.
    size = {h + (lw >= 1 ? margin + lw : 0), h};

    // Made compatible with the screen DC, not the memory DC, because a new memory DC holds only a
    // monochrome one-pixel bitmap.
    win::UniqueBitmap bitmap(::CreateCompatibleBitmap(screen.get(), size.cx, size.cy));
    if (!bitmap) return {};
    // The old bitmap is selected back before returning, so the new bitmap is no longer selected
    // into the DC when the window takes it.
    HGDIOBJ old_bitmap = ::SelectObject(memory.get(), bitmap.get());
    const RECT all{0, 0, size.cx, size.cy};
    ::FillRect(memory.get(), &all, ::GetSysColorBrush(COLOR_HIGHLIGHT));
    draw_row_picture(state, row, memory.get(), margin, margin);
    const int old_mode = ::SetBkMode(memory.get(), TRANSPARENT);
    HGDIOBJ old_font = ::SelectObject(memory.get(), state.dpi.bold_font.get());
    ::SetTextColor(memory.get(), ::GetSysColor(COLOR_HIGHLIGHTTEXT));
    // The title box starts at x = h (margin + icon + margin, just past the picture square) and
    // ends one margin before the right edge.
    draw_text(memory.get(), row.label, {h, 0, size.cx - margin, h});
    ::SelectObject(memory.get(), old_font);
    ::SetBkMode(memory.get(), old_mode);
    ::SelectObject(memory.get(), old_bitmap);
    return bitmap;
}

}  // namespace

// With no cursor and no background brush, the window neither sets a cursor nor erases; paint
// covers every pixel.
void DragImageWindow::describe_class(WNDCLASSEXW& wc) {
    wc.style = 0;
    wc.hCursor = nullptr;
    wc.hbrBackground = nullptr;
}

LRESULT DragImageWindow::on_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (auto answer = ui::passive_window_answer(message)) return *answer;
    switch (message) {
    case WM_PAINT:
        paint(window);
        return 0;
    case WM_ERASEBKGND:
        // Erasing is claimed done because the blit fills the whole client area.
        return 1;
    default:
        return ::DefWindowProcW(window, message, wparam, lparam);
    }
}

void DragImageWindow::paint(HWND window) {
    win::PaintGuard paint(window);
    if (!paint) return;
    win::UniqueDc memory(::CreateCompatibleDC(paint.dc()));
    if (!memory) return;
    // Declared after memory, so the guard deselects the bitmap before the memory DC is destroyed.
    win::SelectGuard picture(memory.get(), image_.bitmap.get());
    ::BitBlt(paint.dc(), 0, 0, image_.width, image_.height, memory.get(), 0, 0, SRCCOPY);
}

POINT drag_image_position(const ViewerState& state, POINT cursor) {
    const auto& metrics = state.dpi.metrics;
    // The image sits scale(16) to the right and half a row plus a margin below the cursor, so it
    // does not cover the row being pointed at.
    return {cursor.x + scale(16, state.dpi.dpi),
            cursor.y + static_cast<LONG>(metrics.row_height / 2 + metrics.margin)};
}

win::OwnedWindow show_drag_image(HWND viewer, ViewerState& state, const ListRow& row, POINT cursor) {
    SIZE size{};
    auto bitmap = draw_image(viewer, state, row, size);
    if (!bitmap) return {};
    const POINT at = drag_image_position(state, cursor);
    app::WindowPlace place;
    // WS_EX_LAYERED with WS_EX_TRANSPARENT lets mouse input pass through to the viewer beneath.
    // WS_EX_NOACTIVATE keeps the focus in the viewer.
    place.ex_style = WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT;
    place.style = WS_POPUP;
    place.x = at.x;
    place.y = at.y;
    place.width = size.cx;
    place.height = size.cy;
    place.parent = viewer;  // a pop-up's parent is its owner
    // The bitmap moves into the window's Args and is owned by the window from here on.
    auto made = app::create_window<DragImageWindow>(place, {std::move(bitmap), size.cx, size.cy});
    if (!made) return {};
    win::OwnedWindow image(*made);
    ::SetLayeredWindowAttributes(image.get(), 0, kImageAlpha, LWA_ALPHA);
    ::ShowWindow(image.get(), SW_SHOWNOACTIVATE);
    ::UpdateWindow(image.get());
    return image;
}

}  // namespace viewer
