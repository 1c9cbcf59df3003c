#pragma once

#include <utility>

#include <windows.h>

namespace win {

// Owns one Win32 resource and releases it exactly once; a failure while
// releasing is ignored.
template <typename T, auto Close, T Invalid = T{}>
class Unique {
public:
    Unique() = default;
    explicit Unique(T v) : v_(v) {}
    Unique(Unique&& o) noexcept : v_(std::exchange(o.v_, Invalid)) {}
    Unique& operator=(Unique&& o) noexcept {
        reset(std::exchange(o.v_, Invalid));
        return *this;
    }
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;
    ~Unique() { reset(); }

    T get() const { return v_; }
    T release() { return std::exchange(v_, Invalid); }
    void reset(T v = Invalid) {
        if (v_ != Invalid) Close(v_);
        v_ = v;
    }
    explicit operator bool() const { return v_ != Invalid; }

private:
    T v_ = Invalid;
};

namespace detail {
inline void close_handle(HANDLE h) { ::CloseHandle(h); }
inline void find_close(HANDLE h) { ::FindClose(h); }
inline void destroy_window(HWND h) { ::DestroyWindow(h); }
inline void destroy_menu(HMENU h) { ::DestroyMenu(h); }
inline void delete_object(HGDIOBJ h) { ::DeleteObject(h); }
inline void delete_dc(HDC h) { ::DeleteDC(h); }
inline void destroy_icon(HICON h) { ::DestroyIcon(h); }
inline void global_free(HGLOBAL h) { ::GlobalFree(h); }
inline void local_free(HLOCAL h) { ::LocalFree(h); }
inline void free_library(HMODULE h) { ::FreeLibrary(h); }
inline void unhook(HHOOK h) { ::UnhookWindowsHookEx(h); }
inline void destroy_accelerators(HACCEL h) { ::DestroyAcceleratorTable(h); }
inline HANDLE invalid_handle() { return INVALID_HANDLE_VALUE; }
}  // namespace detail

using UniqueHandle = Unique<HANDLE, &detail::close_handle>;
using UniqueWindow = Unique<HWND, &detail::destroy_window>;
using UniqueMenu = Unique<HMENU, &detail::destroy_menu>;
using UniqueGdiObject = Unique<HGDIOBJ, &detail::delete_object>;
using UniqueBitmap = Unique<HBITMAP, &detail::delete_object>;
using UniqueFont = Unique<HFONT, &detail::delete_object>;
using UniqueBrush = Unique<HBRUSH, &detail::delete_object>;
using UniqueDc = Unique<HDC, &detail::delete_dc>;
using UniqueIcon = Unique<HICON, &detail::destroy_icon>;
using UniqueGlobal = Unique<HGLOBAL, &detail::global_free>;
using UniqueLocal = Unique<HLOCAL, &detail::local_free>;
using UniqueLibrary = Unique<HMODULE, &detail::free_library>;
using UniqueHook = Unique<HHOOK, &detail::unhook>;
using UniqueAccelerators = Unique<HACCEL, &detail::destroy_accelerators>;

// Handles whose "none" value is INVALID_HANDLE_VALUE (CreateFileW, FindFirstFileW).
class UniqueFile {
public:
    UniqueFile() = default;
    explicit UniqueFile(HANDLE h) : h_(h) {}
    UniqueFile(UniqueFile&& o) noexcept : h_(std::exchange(o.h_, INVALID_HANDLE_VALUE)) {}
    UniqueFile& operator=(UniqueFile&& o) noexcept {
        reset(std::exchange(o.h_, INVALID_HANDLE_VALUE));
        return *this;
    }
    UniqueFile(const UniqueFile&) = delete;
    UniqueFile& operator=(const UniqueFile&) = delete;
    ~UniqueFile() { reset(); }

    HANDLE get() const { return h_; }
    void reset(HANDLE h = INVALID_HANDLE_VALUE) {
        if (h_ != INVALID_HANDLE_VALUE && h_ != nullptr) ::CloseHandle(h_);
        h_ = h;
    }
    explicit operator bool() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }

private:
    HANDLE h_ = INVALID_HANDLE_VALUE;
};

class UniqueFind {
public:
    UniqueFind() = default;
    explicit UniqueFind(HANDLE h) : h_(h) {}
    UniqueFind(UniqueFind&& o) noexcept : h_(std::exchange(o.h_, INVALID_HANDLE_VALUE)) {}
    UniqueFind(const UniqueFind&) = delete;
    UniqueFind& operator=(const UniqueFind&) = delete;
    ~UniqueFind() {
        if (h_ != INVALID_HANDLE_VALUE) ::FindClose(h_);
    }
    HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE h_ = INVALID_HANDLE_VALUE;
};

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

}  // namespace win
