#pragma once

#include <windows.h>

namespace test {

// A window's client area as the window draws it itself (WM_PRINTCLIENT), in
// a bitmap of its own: what it would show, read whether or not it is on the
// screen.
class ClientPicture {
public:
    explicit ClientPicture(HWND window);
    ~ClientPicture();
    ClientPicture(const ClientPicture&) = delete;
    ClientPicture& operator=(const ClientPicture&) = delete;

    // Whether the rectangle (client coordinates) holds more than one colour:
    // something is written or drawn there.
    bool has_ink(const RECT& r) const;

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

}  // namespace test
