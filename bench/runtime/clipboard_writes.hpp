#pragma once

// What the benchmarks that run TAVIN.exe write to the clipboard: nothing
// before a start, as after a logon, and texts copied as a program the user
// copies from copies them.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace bench {

namespace detail {

// Opens the clipboard, ending the program when another holds it too long.
inline void open_clipboard_or_end(const char* what) {
    for (int tries = 0; tries < 100; ++tries) {
        if (::OpenClipboard(nullptr)) return;
        ::Sleep(10);
    }
    std::fprintf(stderr, "cannot open the clipboard to %s\n", what);
    std::exit(1);
}

}  // namespace detail

inline void empty_clipboard() {
    detail::open_clipboard_or_end("empty it");
    ::EmptyClipboard();
    ::CloseClipboard();
}

inline void put_text_on_clipboard(std::u16string_view text) {
    detail::open_clipboard_or_end("copy a text");
    ::EmptyClipboard();
    if (HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t))) {
        auto* units = static_cast<char16_t*>(::GlobalLock(memory));
        std::copy(text.begin(), text.end(), units);
        units[text.size()] = 0;
        ::GlobalUnlock(memory);
        if (!::SetClipboardData(CF_UNICODETEXT, memory)) ::GlobalFree(memory);
    }
    ::CloseClipboard();
}

}  // namespace bench
