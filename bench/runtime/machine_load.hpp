#pragma once

// The load averages of the machine the benchmark runs on, which every
// figure is given with: under Wine Linux's /proc/loadavg, through the drive
// Z: that holds the Unix root.

#include <fstream>
#include <string>

namespace bench {

inline std::string machine_load() {
    std::ifstream file("Z:\\proc\\loadavg");
    std::string a, b, c;
    if (!(file >> a >> b >> c)) return "unknown";
    return a + " " + b + " " + c;
}

}  // namespace bench
