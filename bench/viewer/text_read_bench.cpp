// What reading the search's texts costs, file by file: the texts of a
// realistic history of 30,000 entries (bench/store/realistic_history.hpp)
// that their entries' previews do not hold whole, each opened, read, closed
// and folded as the search's readers do it, on 1 to 4 threads, with the time
// each step takes (summed over the threads, per file) and the time for all
// of them. Under Wine the opening, the first read (Wine's server hands the
// file over) and the closing are round trips to the Wine server, which
// serves one at a time. A Windows program, run by hand (under Wine on
// Linux):
//
//   cmake --preset windows -DTAVIN_BENCHMARKS=ON && cmake --build --preset windows --target text_read_bench
//   (root=$PWD; source scripts/wine-env.sh; with_display wine build/windows/bench/viewer/text_read_bench.exe)
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "runtime/machine_load.hpp"
#include "store/entry_rules.hpp"
#include "store/realistic_folder.hpp"
#include "utf/wide.hpp"
#include "viewer_search/search_fold.hpp"
#include "viewer_search/search_request.hpp"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double us(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::micro>(b - a).count(); }

struct Steps {
    double open = 0, first_read = 0, close = 0, fold = 0;
    size_t bytes = 0;
};

void read_one(const fs::path& path, search::FoldBuffer& fold, Steps& s) {
    const auto a = Clock::now();
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const auto b = Clock::now();
    s.open += us(a, b);
    if (file == INVALID_HANDLE_VALUE) return;
    LARGE_INTEGER size{};
    ::GetFileSizeEx(file, &size);
    std::vector<uint8_t> bytes(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    ::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    const auto c = Clock::now();
    s.first_read += us(b, c);
    ::CloseHandle(file);
    const auto d = Clock::now();
    s.close += us(c, d);
    s.bytes += fold.utf16(bytes).size();
    s.fold += us(d, Clock::now());
}

void run(const std::vector<fs::path>& files, int threads) {
    std::vector<Steps> steps(threads);
    std::atomic<size_t> next{0};
    const auto start = Clock::now();
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            search::FoldBuffer fold;
            for (size_t k; (k = next++) < files.size();) read_one(files[k], fold, steps[t]);
        });
    for (auto& thread : pool) thread.join();
    const double wall_ms = us(start, Clock::now()) / 1000;
    Steps sum;
    for (const auto& s : steps) {
        sum.open += s.open, sum.first_read += s.first_read, sum.close += s.close, sum.fold += s.fold;
        sum.bytes += s.bytes;
    }
    const double n = static_cast<double>(files.size());
    std::printf("  %d thread%s: %6.0f ms in all; per file, us: open %6.1f, first read %6.1f, close %6.1f, fold %5.1f\n",
                threads, threads == 1 ? " " : "s", wall_ms, sum.open / n, sum.first_read / n, sum.close / n,
                sum.fold / n);
    std::fflush(stdout);
}

}  // namespace

int wmain() {
    constexpr size_t kEntries = 30000;
    const fs::path folder = fs::temp_directory_path() / ("tavin-text-read-" + std::to_string(::GetCurrentProcessId()));
    const auto entries = bench::write_realistic_folder(folder, kEntries, "");
    std::vector<fs::path> files;
    size_t texts = 0;
    for (const auto& meta : entries) {
        const auto* text = store::first_format_named(meta, text::kUnicodeTextFormat);
        if (!text) continue;
        ++texts;
        if (!store::preview_is_whole_text(meta.preview, *text)) files.push_back(folder / "blobs" / utf::widen(text->blob));
    }
    std::printf("%zu entries, %zu texts, %zu of them not held whole by their previews (load %s)\n", kEntries, texts,
                files.size(), bench::machine_load().c_str());
    for (int round = 1; round <= 2; ++round) {
        std::printf("round %d\n", round);
        for (int threads = 1; threads <= 4; ++threads) run(files, threads);
    }
    std::printf("load at the end: %s\n", bench::machine_load().c_str());
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
