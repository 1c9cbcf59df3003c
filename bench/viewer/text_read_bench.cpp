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
//   (root=$PWD; source scripts/wine-env.sh; with_display wine build/windows/bench/viewer/text_read_bench.exe [entries])
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "runtime/machine_load.hpp"
#include "store/entry_rules.hpp"
#include "store/realistic_folder.hpp"
#include "utf/wide.hpp"
#include "text_reading.hpp"
#include "viewer_search/search_blob_sizes.hpp"
#include "viewer_search/search_request.hpp"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

void run(const std::vector<fs::path>& files, int threads) {
    const auto reading = bench::read_text_files(files, threads);
    const auto& sum = reading.sum;
    const double n = static_cast<double>(files.size());
    std::printf("  %d thread%s: %6.0f ms in all; per file, us: open %6.1f, first read %6.1f, close %6.1f, fold %5.1f\n",
                threads, threads == 1 ? " " : "s", reading.wall_ms, sum.open / n, sum.first_read / n, sum.close / n,
                sum.fold / n);
    std::fflush(stdout);
}

// Telling whether the files are there with their saved sizes, as the search
// does before an entry's preview may stand for its text: one listing of the
// folder, against asking for each file (in the sizer's batches) and against
// opening each.
void size_checks(const fs::path& folder, const std::vector<std::string>& names) {
    const auto sizer = search::blob_file_sizer(folder);
    auto start = Clock::now();
    const auto listed = sizer(names);
    const double listing_ms = bench::us_between(start, Clock::now()) / 1000;
    start = Clock::now();
    size_t asked_found = 0;
    for (size_t from = 0; from < names.size(); from += search::kAskEachFileUpTo) {
        const std::span<const std::string> batch(names.data() + from,
                                                 std::min(search::kAskEachFileUpTo, names.size() - from));
        if (const auto sizes = sizer(batch)) asked_found += sizes->size();
    }
    const double asked_ms = bench::us_between(start, Clock::now()) / 1000;
    start = Clock::now();
    size_t opened = 0;
    for (const auto& name : names) {
        HANDLE file = ::CreateFileW((folder / "blobs" / utf::widen(name)).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) continue;
        LARGE_INTEGER size{};
        opened += ::GetFileSizeEx(file, &size) ? 1 : 0;
        ::CloseHandle(file);
    }
    const double opened_ms = bench::us_between(start, Clock::now()) / 1000;
    std::printf("sizes of the %zu texts' files: one listing of the folder %.0f ms (%zu found), each file's attributes "
                "%.0f ms (%zu), each file opened %.0f ms (%zu)\n",
                names.size(), listing_ms, listed ? listed->size() : 0, asked_ms, asked_found, opened_ms, opened);
    std::fflush(stdout);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // 30,000 entries unless another count is given.
    const size_t kEntries = argc > 1 ? static_cast<size_t>(std::max(1, _wtoi(argv[1]))) : 30000;
    const fs::path folder = fs::temp_directory_path() / ("tavin-text-read-" + std::to_string(::GetCurrentProcessId()));
    const auto entries = bench::write_realistic_folder(folder, kEntries, "");
    std::vector<fs::path> files;
    std::vector<std::string> names;
    size_t texts = 0;
    for (const auto& meta : entries) {
        const auto* text = store::first_format_named(meta, text::kUnicodeTextFormat);
        if (!text) continue;
        ++texts;
        names.push_back(text->blob);
        if (!store::preview_is_whole_text(meta.preview, *text)) files.push_back(folder / "blobs" / utf::widen(text->blob));
    }
    std::printf("%zu entries, %zu texts, %zu of them not held whole by their previews (load %s)\n", kEntries, texts,
                files.size(), bench::machine_load().c_str());
    size_checks(folder, names);
    for (int round = 1; round <= 2; ++round) {
        std::printf("round %d\n", round);
        for (int threads = 1; threads <= 4; ++threads) run(files, threads);
    }
    std::printf("load at the end: %s\n", bench::machine_load().c_str());
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
