#pragma once

// The viewer window of a started TAVIN.exe, for the benchmark programs that
// run it from outside.

#include <windows.h>

#include <string_view>

namespace bench {

namespace detail {

struct FoundViewer {
    DWORD process;
    HWND window = nullptr;
};

inline BOOL CALLBACK find_viewer_of(HWND window, LPARAM lparam) {
    auto& found = *reinterpret_cast<FoundViewer*>(lparam);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    wchar_t name[32] = {};
    ::GetClassNameW(window, name, 32);
    if (process != found.process || std::wstring_view(name) != L"TAVIN_Viewer") return TRUE;
    found.window = window;
    return FALSE;
}

}  // namespace detail

// The process's TAVIN_Viewer window; null while it does not exist.
inline HWND find_viewer(DWORD process) {
    detail::FoundViewer found{process};
    ::EnumWindows(&detail::find_viewer_of, reinterpret_cast<LPARAM>(&found));
    return found.window;
}

}  // namespace bench
