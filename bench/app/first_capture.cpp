// The first capture after start against the later ones, as the user sees
// them: TAVIN.exe is started on a data folder with 30, 10,000 or 30,000
// realistic history entries (bench/store/realistic_folder.hpp) that fill the
// history to its limit (history.max), as a heavy user's does, so that every
// copy also cuts the oldest entry and rewrites history.toml. As soon as its
// list is painted and its threads run (as bench/app/startup_time counts
// ready), a text is copied and timed from the copy until its row is the
// first of the list and painted; then the next copies right after it, and,
// 60 s after start, when start-up's work is long done, later copies. A
// Windows program, run by hand (under Wine on Linux):
//
//   cmake --preset windows -B build/windows-bench -DTAVIN_BENCHMARKS=ON
//   cmake --build build/windows-bench --target first_capture TAVIN
//   (root=$PWD; source scripts/wine-env.sh; with_display wine build/windows-bench/bench/app/first_capture.exe [runs [entries...]])
//
// The quiet period is set to its least (add_interval_ms 0, 1 ms), so that
// the figures are the capture's cost and not the wait. The history that the
// program saved at its end must hold as many entries as it started with, the
// copies newest: a start that trimmed the history, or copies that went
// missing, would time something else. Medians (and the 90th percentile of
// the later copies) in ms, with the machine's load.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/data_folders.hpp"
#include "runtime/clipboard_writes.hpp"
#include "runtime/machine_load.hpp"
#include "runtime/running_tavin.hpp"
#include "store/index_files.hpp"
#include "store/realistic_folder.hpp"
#include "utf/wide.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = bench::RunningTavin::Clock;

constexpr size_t kNext = 5;    // copies right after the first
constexpr size_t kLater = 10;  // copies 60 s after start
constexpr auto kSettle = std::chrono::seconds(60);  // from start to the later copies
constexpr auto kLongWait = std::chrono::seconds(120);

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "first capture: %s\n", what.c_str());
    std::exit(1);
}

double ms_since(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

bench::HistoryFolder make_folder(const fs::path& root, size_t entries) {
    return bench::make_history_folder(root / std::to_string(entries), root / "empty" / "TAVIN.exe", entries,
                                      std::string(bench::kNoTray) + "[history]\nmax = " + std::to_string(entries) +
                                          "\nadd_interval_ms = 0\n");
}

// Milliseconds from the copy of a new text to its row shown first.
double time_copy(bench::RunningTavin& tavin, const std::wstring& text) {
    const auto start = Clock::now();
    bench::put_text_on_clipboard(std::u16string(text.begin(), text.end()));
    if (!tavin.wait_first_row(text, start + kLongWait)) fail("a copy did not reach the list");
    return ms_since(start);
}

struct Samples {
    std::vector<double> first, next, later;
};

void run_once(const bench::HistoryFolder& folder, int run, Samples& s) {
    folder.reset();
    const size_t n = folder.entries.size();
    std::vector<std::wstring> copies;
    const auto copy = [&](bench::RunningTavin& tavin, const wchar_t* moment, std::vector<double>& into) {
        copies.push_back(L"first capture benchmark " + std::to_wstring(run) + L" " + moment + L" " +
                         std::to_wstring(copies.size()) + L" クリップボードの履歴");
        into.push_back(time_copy(tavin, copies.back()));
    };
    {
        bench::RunningTavin tavin(folder.exe);
        if (!tavin.wait_ready(n, tavin.started() + kLongWait)) fail("TAVIN.exe did not list its history whole: trimmed?");
        copy(tavin, L"first", s.first);
        for (size_t i = 0; i < kNext; ++i) copy(tavin, L"next", s.next);
        std::this_thread::sleep_until(tavin.started() + kSettle);
        for (size_t i = 0; i < kLater; ++i) copy(tavin, L"later", s.later);
        if (!tavin.close()) fail("TAVIN.exe did not end");
    }
    const auto kept = store::load_history_index(folder.exe.parent_path());
    if (!kept || kept->size() != n) {
        fail("the history TAVIN.exe saved holds " + std::to_string(kept ? kept->size() : 0) + " entries, not " +
             std::to_string(n));
    }
    for (size_t i = 0; i < copies.size(); ++i) {
        const auto& preview = (*kept)[copies.size() - 1 - i].preview;
        if (!preview || utf::widen(*preview) != copies[i]) fail("the history TAVIN.exe saved lacks a copy");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::vector<size_t> sizes;
    for (int i = 2; i < argc; ++i) sizes.push_back(static_cast<size_t>(std::atoll(argv[i])));
    if (sizes.empty()) sizes = {30, 10000, 30000};

    const auto folders = bench::make_data_folders("tavin-first-capture-bench");
    std::printf("a copy timed to its row shown first in the list (add_interval_ms 0, history full: each copy cuts the\n"
                "oldest), %d starts per history; medians in ms\n", runs);
    std::printf("  %-8s %9s %9s %9s %9s %10s   %s\n", "entries", "first", "next", "later", "later p90", "first to",
                "load");
    std::fflush(stdout);
    for (const size_t n : sizes) {
        const bench::HistoryFolder folder = make_folder(folders.root, n);
        Samples s;
        const std::string load_before = bench::machine_load();
        for (int run = 0; run < runs; ++run) run_once(folder, run, s);
        const double first = percentile(s.first, 0.5), later = percentile(s.later, 0.5);
        std::printf("  %-8zu %9.1f %9.1f %9.1f %9.1f %9.2fx   %s to %s\n", n, first, percentile(s.next, 0.5), later,
                    percentile(s.later, 0.9), first / later, load_before.c_str(), bench::machine_load().c_str());
        std::printf("  %-8s first copies:", "");
        for (const double v : s.first) std::printf(" %.1f", v);
        std::printf("; each start kept its %zu entries and its %zu copies\n", n, 1 + kNext + kLater);
        std::fflush(stdout);
        std::error_code ignored;
        fs::remove_all(folder.exe.parent_path(), ignored);
    }
    std::error_code ignored;
    fs::remove_all(folders.root, ignored);
    return 0;
}
