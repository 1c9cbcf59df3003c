#pragma once

// Top-level windows of a started TAVIN.exe, for the benchmark programs that
// run it from outside.

#include <windows.h>

#include <string_view>

namespace bench {

namespace detail {

struct FoundWindow {
    DWORD process;
    const wchar_t* class_name;
    bool visible_only;
    HWND window = nullptr;
};

inline BOOL CALLBACK find_window_of(HWND window, LPARAM lparam) {
    auto& found = *reinterpret_cast<FoundWindow*>(lparam);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    if (process != found.process || std::wstring_view(name) != found.class_name) return TRUE;
    if (found.visible_only && !::IsWindowVisible(window)) return TRUE;
    found.window = window;
    return FALSE;
}

}  // namespace detail

// The process's top-level window of the class (only a shown one when asked);
// null while there is none.
inline HWND find_window(DWORD process, const wchar_t* class_name, bool visible_only = false) {
    detail::FoundWindow found{process, class_name, visible_only};
    ::EnumWindows(&detail::find_window_of, reinterpret_cast<LPARAM>(&found));
    return found.window;
}

// The process's TAVIN_Viewer window.
inline HWND find_viewer(DWORD process) { return find_window(process, L"TAVIN_Viewer"); }

// Lets the window's thread finish what it was given: a sent message is
// answered only once the messages before it were handled, and the workers'
// answers arrive as posted messages.
inline void settle(HWND window) {
    for (int i = 0; i < 5; ++i) {
        DWORD_PTR ignored = 0;
        ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored);
        ::Sleep(20);
    }
}

}  // namespace bench
