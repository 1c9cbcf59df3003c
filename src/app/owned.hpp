#pragma once

#include <utility>

#include <windows.h>

#include "win/unique.hpp"

namespace app {

namespace detail {
inline void destroy_window_if_alive(HWND window) {
    if (::IsWindow(window)) ::DestroyWindow(window);
}
}  // namespace detail

// Owns a window and destroys it once, unless the system has destroyed it
// already. (win::UniqueWindow is the unchecked form, for a window its owner
// knows to exist.)
using OwnedWindow = win::Unique<HWND, &detail::destroy_window_if_alive>;

// A memory device context with a bitmap selected into it; releasing it puts
// the replaced object back, then deletes the bitmap and the context.
class MemoryDc {
public:
    MemoryDc() = default;
    // Takes ownership of both; selects the bitmap into the context.
    MemoryDc(HDC dc, HBITMAP bitmap) : dc_(dc), bitmap_(bitmap), old_(dc && bitmap ? ::SelectObject(dc, bitmap) : nullptr) {}
    MemoryDc(MemoryDc&& o) noexcept
        : dc_(std::exchange(o.dc_, nullptr)), bitmap_(std::exchange(o.bitmap_, nullptr)), old_(std::exchange(o.old_, nullptr)) {}
    MemoryDc& operator=(MemoryDc&& o) noexcept {
        if (this != &o) {
            release();
            dc_ = std::exchange(o.dc_, nullptr);
            bitmap_ = std::exchange(o.bitmap_, nullptr);
            old_ = std::exchange(o.old_, nullptr);
        }
        return *this;
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    ~MemoryDc() { release(); }

    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    void release() {
        if (dc_ && old_ && old_ != HGDI_ERROR) ::SelectObject(dc_, old_);
        if (bitmap_) ::DeleteObject(bitmap_);
        if (dc_) ::DeleteDC(dc_);
        dc_ = nullptr;
        bitmap_ = nullptr;
        old_ = nullptr;
    }

    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

}  // namespace app
