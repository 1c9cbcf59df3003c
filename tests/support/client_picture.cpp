/*
 * Captures a window's own drawing into an off-screen bitmap, held in a memory DC for the object's
 * life, and answers pixel questions from that copy.
 */
#include "support/client_picture.hpp"

namespace test {

ClientPicture::ClientPicture(HWND window) {
    RECT client{};
    ::GetClientRect(window, &client);
    HDC screen = ::GetDC(window);
    dc_ = ::CreateCompatibleDC(screen);
    bitmap_ = ::CreateCompatibleBitmap(screen, client.right, client.bottom);
    ::ReleaseDC(window, screen);
    // The previous object is kept so that the destructor can select it back before deleting the
    // bitmap.
    old_ = ::SelectObject(dc_, bitmap_);
    ::SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc_), PRF_CLIENT | PRF_ERASEBKGND);
}

ClientPicture::~ClientPicture() {
    ::SelectObject(dc_, old_);
    ::DeleteObject(bitmap_);
    ::DeleteDC(dc_);
}

// An empty rectangle gives false; otherwise one pixel that differs from the top-left one is
// enough.
bool ClientPicture::has_ink(const RECT& r) const {
    const COLORREF first = ::GetPixel(dc_, r.left, r.top);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (::GetPixel(dc_, x, y) != first) return true;
    return false;
}

}  // namespace test
