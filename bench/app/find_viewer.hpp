#pragma once

#include <string_view>

#include <windows.h>

namespace bench {

// The TAVIN_Viewer window of the process, null while it does not exist.
inline HWND find_viewer(DWORD process) {
    struct Search {
        DWORD process;
        HWND window = nullptr;
    } search{process};
    ::EnumWindows(
        [](HWND window, LPARAM lparam) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(lparam);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            wchar_t name[32] = {};
            ::GetClassNameW(window, name, 32);
            if (owner != s.process || std::wstring_view(name) != L"TAVIN_Viewer") return TRUE;
            s.window = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.window;
}

}  // namespace bench
