#pragma once

// The benchmarks that time TAVIN.exe's windows name the Windows locale they
// ran in: TAVIN's users run a Japanese Windows, whose interface font holds
// the Japanese glyphs. Under another locale Wine draws each Japanese
// character through a linked font, which makes the text box take Japanese
// text some three times as long.

#include <windows.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "utf/wide.hpp"

namespace bench {

inline void print_locale_line() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (!::GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH)) name[0] = 0;
    const bool japanese = std::wstring_view(name).starts_with(L"ja");
    std::printf("Windows locale %s (code page %u)%s\n", utf::narrow(name).c_str(), ::GetACP(),
                japanese ? "" : ": not a Japanese Windows; run with LANG=ja_JP.UTF-8 for a Japanese user's figures");
}

}  // namespace bench
