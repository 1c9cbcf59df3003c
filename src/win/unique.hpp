#pragma once

#include <utility>

#include <windows.h>

namespace win {

// Which values of a handle type mean "nothing held". Most handles use null;
// see FileHandleRule for the other kind.
template <typename T>
struct NullRule {
    static T empty() { return T{}; }
    static bool valid(T v) { return v != T{}; }
};

// Handles whose failure value is INVALID_HANDLE_VALUE (CreateFileW,
// FindFirstFileW); null is not a handle either.
struct FileHandleRule {
    static HANDLE empty() { return INVALID_HANDLE_VALUE; }
    static bool valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
};

// Owns one Win32 resource and releases it exactly once; a failure while
// releasing is ignored, and the caller's last-error value survives the
// release (an owner that goes away between a failed call and its
// GetLastError must not change the answer).
template <typename T, auto Close, typename Rule = NullRule<T>>
class Unique {
public:
    Unique() = default;
    explicit Unique(T v) : v_(v) {}
    Unique(Unique&& o) noexcept : v_(std::exchange(o.v_, Rule::empty())) {}
    Unique& operator=(Unique&& o) noexcept {
        reset(std::exchange(o.v_, Rule::empty()));
        return *this;
    }
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;
    ~Unique() { reset(); }

    T get() const { return v_; }
    T release() { return std::exchange(v_, Rule::empty()); }
    void reset(T v = Rule::empty()) {
        if (Rule::valid(v_)) {
            const DWORD last_error = ::GetLastError();
            Close(v_);
            ::SetLastError(last_error);
        }
        v_ = v;
    }
    explicit operator bool() const { return Rule::valid(v_); }

private:
    T v_ = Rule::empty();
};

namespace detail {
inline void close_handle(HANDLE h) { ::CloseHandle(h); }
inline void find_close(HANDLE h) { ::FindClose(h); }
inline void destroy_window(HWND h) { ::DestroyWindow(h); }
inline void destroy_window_if_alive(HWND h) {
    if (::IsWindow(h)) ::DestroyWindow(h);
}
inline void destroy_menu(HMENU h) { ::DestroyMenu(h); }
inline void delete_object(HGDIOBJ h) { ::DeleteObject(h); }
inline void delete_dc(HDC h) { ::DeleteDC(h); }
inline void destroy_icon(HICON h) { ::DestroyIcon(h); }
inline void global_free(HGLOBAL h) { ::GlobalFree(h); }
inline void local_free(HLOCAL h) { ::LocalFree(h); }
inline void free_library(HMODULE h) { ::FreeLibrary(h); }
inline void unhook(HHOOK h) { ::UnhookWindowsHookEx(h); }
inline void destroy_accelerators(HACCEL h) { ::DestroyAcceleratorTable(h); }
}  // namespace detail

using UniqueHandle = Unique<HANDLE, &detail::close_handle>;
using UniqueFile = Unique<HANDLE, &detail::close_handle, FileHandleRule>;
using UniqueFind = Unique<HANDLE, &detail::find_close, FileHandleRule>;
using UniqueWindow = Unique<HWND, &detail::destroy_window>;
// A window that the system may have destroyed already (a child of a closed
// parent, a window of a thread that ended): destroyed only while it exists.
using OwnedWindow = Unique<HWND, &detail::destroy_window_if_alive>;
using UniqueMenu = Unique<HMENU, &detail::destroy_menu>;
using UniqueGdiObject = Unique<HGDIOBJ, &detail::delete_object>;
using UniqueBitmap = Unique<HBITMAP, &detail::delete_object>;
using UniqueFont = Unique<HFONT, &detail::delete_object>;
using UniqueBrush = Unique<HBRUSH, &detail::delete_object>;
using UniqueRegion = Unique<HRGN, &detail::delete_object>;
using UniqueDc = Unique<HDC, &detail::delete_dc>;
using UniqueIcon = Unique<HICON, &detail::destroy_icon>;
using UniqueGlobal = Unique<HGLOBAL, &detail::global_free>;
using UniqueLocal = Unique<HLOCAL, &detail::local_free>;
using UniqueLibrary = Unique<HMODULE, &detail::free_library>;
using UniqueHook = Unique<HHOOK, &detail::unhook>;
using UniqueAccelerators = Unique<HACCEL, &detail::destroy_accelerators>;

// A memory device context with a bitmap selected into it, and the object the
// bitmap replaced.
struct MemoryDcParts {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ replaced = nullptr;
};

namespace detail {
inline void release_memory_dc(MemoryDcParts parts) {
    if (parts.replaced && parts.replaced != HGDI_ERROR) ::SelectObject(parts.dc, parts.replaced);
    if (parts.bitmap) ::DeleteObject(parts.bitmap);
    ::DeleteDC(parts.dc);
}
struct MemoryDcRule {
    static MemoryDcParts empty() { return {}; }
    static bool valid(const MemoryDcParts& parts) { return parts.dc != nullptr; }
};
}  // namespace detail

// Releasing it puts the replaced object back, then deletes the bitmap and
// the context.
using MemoryDc = Unique<MemoryDcParts, &detail::release_memory_dc, detail::MemoryDcRule>;

// Takes ownership of both and selects the bitmap into the context.
inline MemoryDc make_memory_dc(HDC dc, HBITMAP bitmap) {
    return MemoryDc({dc, bitmap, dc && bitmap ? ::SelectObject(dc, bitmap) : nullptr});
}

// A GlobalLock of a memory block, unlocked when it goes away.
class GlobalLockGuard {
public:
    explicit GlobalLockGuard(HGLOBAL block) : block_(block), data_(block ? ::GlobalLock(block) : nullptr) {}
    ~GlobalLockGuard() {
        if (data_) ::GlobalUnlock(block_);
    }
    GlobalLockGuard(const GlobalLockGuard&) = delete;
    GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;

    void* data() const { return data_; }
    size_t size() const { return data_ ? ::GlobalSize(block_) : 0; }
    explicit operator bool() const { return data_ != nullptr; }

private:
    HGLOBAL block_;
    void* data_;
};

// An object selected into a device context, put back when it goes away.
class SelectGuard {
public:
    SelectGuard(HDC dc, HGDIOBJ object) : dc_(dc), old_(::SelectObject(dc, object)) {}
    ~SelectGuard() {
        if (old_ && old_ != HGDI_ERROR) ::SelectObject(dc_, old_);
    }
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// A device context from GetDC, released to its window.
class WindowDc {
public:
    explicit WindowDc(HWND window) : window_(window), dc_(::GetDC(window)) {}
    ~WindowDc() {
        if (dc_) ::ReleaseDC(window_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HWND window_;
    HDC dc_;
};

// BeginPaint for WM_PAINT, paired with its EndPaint.
class PaintGuard {
public:
    explicit PaintGuard(HWND window) : window_(window), dc_(::BeginPaint(window, &paint_)) {}
    ~PaintGuard() { ::EndPaint(window_, &paint_); }
    PaintGuard(const PaintGuard&) = delete;
    PaintGuard& operator=(const PaintGuard&) = delete;

    HDC dc() const { return dc_; }
    const PAINTSTRUCT& paint() const { return paint_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

}  // namespace win
