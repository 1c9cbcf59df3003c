// Start-up cost as the history grows: the time from starting TAVIN.exe until
// its list is painted and its threads run (the viewer is visible, its list
// holds its rows and has nothing left to paint, and the hot-key window, which
// the last thread started makes, exists), with an empty data folder and with
// 30, 1,000, 10,000 and 30,000 realistic history entries
// (bench/store/realistic_history.hpp; other sizes by the arguments), as
// medians with their ratios to the empty start, the fastest and the slowest
// start, and the machine's load. The starts are taken in turns, so that a
// change of the load falls on every size alike. A Windows program, run by
// hand (under Wine on Linux):
//
//   cmake --preset windows -B build/windows-bench -DTAVIN_BENCHMARKS=ON
//   cmake --build build/windows-bench --target startup_time TAVIN
//   (root=$PWD; source scripts/wine-env.sh; with_display wine build/windows-bench/bench/app/startup_time.exe [runs [entries...]])
//
// Each folder's config.toml keeps as many entries as it holds (history.max),
// so that start-up loads every entry instead of trimming them away; every
// start must list them all, and the history saved at the end must hold them.
// Every folder turns the tray icon off: closing the viewer then ends the
// program. The clipboard is emptied before every start.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/data_folders.hpp"
#include "runtime/machine_load.hpp"
#include "runtime/running_tavin.hpp"
#include "store/index_files.hpp"
#include "store/realistic_folder.hpp"
#include "win/atomic_write.hpp"

namespace {

using Clock = bench::RunningTavin::Clock;
namespace fs = std::filesystem;

// Milliseconds until the list is painted with `rows` rows and the threads
// run; the program is then closed.
double time_start(const fs::path& exe, size_t rows) {
    bench::RunningTavin tavin(exe);
    if (!tavin.wait_ready(rows, tavin.started() + std::chrono::seconds(120))) {
        std::fprintf(stderr, "TAVIN.exe did not get ready with its %zu entries listed: trimmed?\n", rows);
        std::exit(1);
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - tavin.started()).count();
    if (!tavin.close()) {
        std::fprintf(stderr, "TAVIN.exe did not end\n");
        std::exit(1);
    }
    return ms;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

double median(const std::vector<double>& v) { return percentile(v, 0.5); }

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    std::vector<size_t> sizes;
    for (int i = 2; i < argc; ++i) sizes.push_back(static_cast<size_t>(std::atoll(argv[i])));
    if (sizes.empty()) sizes = {30, 1000, 10000, 30000};
    const auto [root, empty, full] = bench::make_data_folders("tavin-startup-bench");
    (void)win::write_file_atomic(empty / "config.toml", std::string(bench::kNoTray));
    std::vector<fs::path> folders;
    for (const size_t n : sizes) {
        const fs::path folder = root / std::to_string(n);
        fs::create_directories(folder);
        fs::copy_file(empty / "TAVIN.exe", folder / "TAVIN.exe");
        bench::write_realistic_folder(folder, n, bench::kNoTray);
        folders.push_back(folder);
    }

    const std::string load_before = bench::machine_load();
    std::vector<double> empty_ms;
    std::vector<std::vector<double>> sized_ms(sizes.size());
    time_start(empty / "TAVIN.exe", 0);  // warms the disk cache and Wine
    for (size_t s = 0; s < sizes.size(); ++s) time_start(folders[s] / "TAVIN.exe", sizes[s]);
    // Taken in turns, so that a change of the machine's load falls on every
    // size alike.
    for (int i = 0; i < runs; ++i) {
        empty_ms.push_back(time_start(empty / "TAVIN.exe", 0));
        for (size_t s = 0; s < sizes.size(); ++s) sized_ms[s].push_back(time_start(folders[s] / "TAVIN.exe", sizes[s]));
    }
    const double e = median(empty_ms);
    std::printf("start until the list is painted and the threads run (median of %d; load %s to %s)\n", runs,
                load_before.c_str(), bench::machine_load().c_str());
    std::printf("  %-14s %9s %12s %12s %12s\n", "history", "ms", "to empty", "fastest", "slowest");
    std::printf("  %-14s %9.1f %11.2fx %12.1f %12.1f\n", "empty folder", e, 1.0, percentile(empty_ms, 0.0),
                percentile(empty_ms, 1.0));
    for (size_t s = 0; s < sizes.size(); ++s) {
        const double m = median(sized_ms[s]);
        // Every start must have kept the whole history: it listed every entry
        // and saved them all at its end.
        const auto kept = store::load_history_index(folders[s]);
        std::printf("  %-14zu %9.1f %11.2fx %12.1f %12.1f   %s\n", sizes[s], m, m / e, percentile(sized_ms[s], 0.0),
                    percentile(sized_ms[s], 1.0),
                    kept && kept->size() == sizes[s] ? "entries kept" : "ENTRIES LOST: the set-up did not hold");
    }
    fs::remove_all(root);
    return 0;
}
