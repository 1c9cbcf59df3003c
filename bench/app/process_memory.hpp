#pragma once

// Another process's memory as the benchmarks read it from outside. Under
// Wine the working set is the process's resident memory (VmRSS) and the
// private bytes its anonymous resident memory (RssAnon, with what is
// swapped out).

#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>

namespace bench {

// Long enough for TAVIN's capture worker to give the picture codec's memory
// back after the last copy (clipboard::kCodecMemoryIdle).
inline constexpr DWORD kAtRest = 7000;

struct ProcessMemory {
    double working_set = 0, peak = 0, private_bytes = 0;  // bytes
};

inline ProcessMemory process_memory(HANDLE process) {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!::GetProcessMemoryInfo(process, &counters, sizeof counters)) {
        std::fprintf(stderr, "GetProcessMemoryInfo failed\n");
        std::exit(1);
    }
    return {static_cast<double>(counters.WorkingSetSize), static_cast<double>(counters.PeakWorkingSetSize),
            static_cast<double>(counters.PagefileUsage)};
}

// The process's committed private memory, touched or not: the sum of its
// committed private regions (Wine's counters give no PrivateUsage, and its
// private bytes above count only the pages touched).
inline double committed_private(HANDLE process) {
    double bytes = 0;
    MEMORY_BASIC_INFORMATION region{};
    for (const char* at = nullptr;
         ::VirtualQueryEx(process, at, &region, sizeof region) == sizeof region && region.RegionSize > 0;
         at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) bytes += static_cast<double>(region.RegionSize);
    }
    return bytes;
}

}  // namespace bench
