#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "images/full_hd_dib.hpp"

// The entries whose sending the benchmarks time, and how they sum up.
namespace bench {

// CF_UNICODETEXT data of 1 KB, the closing NUL included.
inline std::vector<uint8_t> kilobyte_text() {
    std::wstring text;
    while (text.size() < 511) text += L"クリップボードの履歴 clipboard history ";
    text.resize(511);
    std::vector<uint8_t> b((text.size() + 1) * 2, 0);
    std::memcpy(b.data(), text.data(), text.size() * 2);
    return b;
}

struct SendCase {
    const char* name;
    const char* format_name;
    uint32_t format_id;
    int runs;
    std::vector<uint8_t> bytes;
};

// 1 KB of text (sent `text_runs` times) and a 1920×1080 picture.
inline std::vector<SendCase> send_cases(int text_runs) {
    std::vector<SendCase> cases;
    cases.push_back({"1 KB of text", "CF_UNICODETEXT", CF_UNICODETEXT, text_runs, kilobyte_text()});
    cases.push_back({"1920x1080 picture stored as WebP", "CF_DIB", CF_DIB, 20, full_hd_dib(false, 0)});
    return cases;
}

inline double median_ms(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

}  // namespace bench
