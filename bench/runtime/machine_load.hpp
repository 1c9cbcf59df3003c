#pragma once

// The machine's load average, which the benchmarks print beside their
// figures: timings taken while other work runs are not a quiet machine's.

#include <cstdio>
#include <string>

namespace bench {

// The averages over 1, 5 and 15 minutes from /proc/loadavg, where Wine shows
// it; "unknown" elsewhere.
inline std::string machine_load() {
    std::string load = "unknown";
    if (FILE* f = std::fopen("Z:\\proc\\loadavg", "r")) {
        char a[16] = {}, b[16] = {}, c[16] = {};
        if (std::fscanf(f, "%15s %15s %15s", a, b, c) == 3) load = std::string(a) + " " + b + " " + c;
        std::fclose(f);
    }
    return load;
}

}  // namespace bench
