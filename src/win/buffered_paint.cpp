/*
 * Double-buffers WM_PAINT: draw fills a memory bitmap the size of the client area, and only the
 * update rectangle is then copied to the window in one BitBlt.
 */
#include "win/buffered_paint.hpp"

#include "win/unique.hpp"

namespace win {

void paint_buffered(HWND window, const std::function<void(HDC dc, const RECT& client)>& draw) {
    PaintGuard paint(window);
    if (!paint) return;
    RECT client{};
    ::GetClientRect(window, &client);
    UniqueDc memory(::CreateCompatibleDC(paint.dc()));
    // Client coordinates start at zero, so right and bottom are the width and height.
    UniqueBitmap bitmap(::CreateCompatibleBitmap(paint.dc(), client.right, client.bottom));
    if (!memory || !bitmap) {  // drawn straight on the window: seen in steps, but seen
        draw(paint.dc(), client);
        return;
    }
    SelectGuard selected(memory.get(), bitmap.get());
    draw(memory.get(), client);
    // Only rcPaint is copied, so pixels outside the update region stay untouched.
    const RECT& dirty = paint.paint().rcPaint;
    ::BitBlt(paint.dc(), dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top, memory.get(),
             dirty.left, dirty.top, SRCCOPY);
}

}  // namespace win
