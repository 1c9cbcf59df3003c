#pragma once

// Emptying the clipboard before a benchmark starts TAVIN.exe, as after a
// logon.

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace bench {

// Ends the program when the clipboard stays held by another.
inline void empty_clipboard() {
    for (int tries = 0; tries < 100; ++tries) {
        if (::OpenClipboard(nullptr)) {
            ::EmptyClipboard();
            ::CloseClipboard();
            return;
        }
        ::Sleep(10);
    }
    std::fprintf(stderr, "cannot empty the clipboard\n");
    std::exit(1);
}

}  // namespace bench
