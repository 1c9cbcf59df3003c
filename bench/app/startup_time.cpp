// Start-up cost as the history grows: the time from starting TAVIN.exe until
// its viewer window exists, with an empty data folder and with 10,000 history
// entries (half of them with a text blob file), as medians and their ratio.
// A Windows program, run by hand (under Wine on Linux):
//
//   cmake --preset windows -B build/windows-bench -DTAVIN_BENCHMARKS=ON
//   cmake --build build/windows-bench --target startup_time TAVIN
//   (root=$PWD; source scripts/wine-env.sh; with_display wine build/windows-bench/bench/app/startup_time.exe)
//
// The full folder's config.toml lifts the history limit, so that start-up
// loads every entry instead of trimming them away. Both folders turn the
// tray icon off: closing the viewer then ends the program.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/data_folders.hpp"
#include "app/find_viewer.hpp"
#include "runtime/data_folder.hpp"
#include "store/blob_names.hpp"
#include "store/index_files.hpp"
#include "win/atomic_write.hpp"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr size_t kEntries = 10000;
constexpr int kRuns = 7;
using bench::entry_id;
using bench::kNoTray;

// Milliseconds until the viewer exists; the program is then closed.
double time_start(const fs::path& exe) {
    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION info{};
    std::wstring command = L"\"" + exe.wstring() + L"\"";
    const auto start = Clock::now();
    if (!::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          exe.parent_path().c_str(), &startup, &info)) {
        std::fprintf(stderr, "cannot start TAVIN.exe\n");
        std::exit(1);
    }
    HWND viewer = nullptr;
    while (!(viewer = bench::find_viewer(info.dwProcessId))) ::Sleep(2);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ::PostMessageW(viewer, WM_CLOSE, 0, 0);
    ::WaitForSingleObject(info.hProcess, INFINITE);
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
    return ms;
}

void fill_history(const fs::path& folder) {
    fs::create_directories(folder / "blobs");
    std::vector<store::EntryMeta> entries;
    for (size_t n = 0; n < kEntries; ++n) {
        store::EntryMeta meta;
        meta.id = entry_id(n);
        meta.modified = 1.7e9 + static_cast<double>(kEntries - n);
        meta.hash = n * 2654435761u;
        const std::string text = "エントリー " + std::to_string(n) + " のテキスト";
        meta.preview = text;
        // Every entry lists its text; every other one also has the file (the
        // rest stand for entries whose data went missing).
        const std::wstring wide = L"entry text " + std::to_wstring(n);
        const std::string bytes(reinterpret_cast<const char*>(wide.c_str()), (wide.size() + 1) * 2);
        const auto name = store::blob_file_name(meta.id, 0, store::BlobEnding::Bin);
        if (n % 2 == 0) (void)win::write_file_atomic(folder / "blobs" / name, bytes);
        else meta.title = "タイトル " + std::to_string(n);
        meta.formats.push_back({"CF_UNICODETEXT", 13, name, bytes.size(), std::nullopt});
        entries.push_back(std::move(meta));
    }
    if (!store::save_history_index(folder, entries)) {
        std::fprintf(stderr, "cannot write history.toml\n");
        std::exit(1);
    }
    const std::string config = std::string(kNoTray) + "[history]\nmax = 0\n";
    (void)win::write_file_atomic(folder / "config.toml", config);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    const auto [root, empty, full] = bench::make_data_folders("tavin-startup-bench");
    for (const auto& folder : {empty, full}) (void)win::write_file_atomic(folder / "config.toml", std::string(kNoTray));
    fill_history(full);

    std::vector<double> empty_ms, full_ms;
    time_start(empty / "TAVIN.exe");  // warms the disk cache and Wine
    for (int i = 0; i < kRuns; ++i) {
        empty_ms.push_back(time_start(empty / "TAVIN.exe"));
        full_ms.push_back(time_start(full / "TAVIN.exe"));
    }
    const double e = median(empty_ms), f = median(full_ms);
    std::printf("start until the viewer exists (median of %d)\n", kRuns);
    std::printf("  empty data folder:         %8.1f ms\n", e);
    std::printf("  %zu entries (half blobs): %8.1f ms\n", kEntries, f);
    std::printf("  ratio:                     %8.2f\n", f / e);
    fs::remove_all(root);
    return 0;
}
