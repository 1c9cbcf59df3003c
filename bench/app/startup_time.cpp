// Start-up cost as the history grows: the time from starting TAVIN.exe until
// its list is painted and its threads run (the viewer is visible, its list
// holds its rows and has nothing left to paint, and the hot-key window, which
// the last thread started makes, exists), with an empty data folder and with
// 30, 1,000, 10,000 and 30,000 realistic history entries
// (bench/store/realistic_history.hpp), as medians and their ratios to the
// empty start and to the 30-entry start. A Windows program, run by hand
// (under Wine on Linux):
//
//   cmake --preset windows -B build/windows-bench -DTAVIN_BENCHMARKS=ON
//   cmake --build build/windows-bench --target startup_time TAVIN
//   (root=$PWD; source scripts/wine-env.sh; with_display wine build/windows-bench/bench/app/startup_time.exe)
//
// Each folder's config.toml keeps as many entries as it holds (history.max),
// so that start-up loads every entry instead of trimming them away. Every
// folder turns the tray icon off: closing the viewer then ends the program.
// The clipboard is emptied before every start.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/data_folders.hpp"
#include "runtime/empty_clipboard.hpp"
#include "runtime/find_window.hpp"
#include "runtime/data_folder.hpp"
#include "store/realistic_folder.hpp"
#include "win/atomic_write.hpp"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kRuns = 7;
using bench::kNoTray;

BOOL CALLBACK find_list(HWND child, LPARAM lparam) {
    wchar_t name[64] = {};
    ::GetClassNameW(child, name, 64);
    if (std::wstring_view(name) != WC_LISTVIEWW) return TRUE;
    *reinterpret_cast<HWND*>(lparam) = child;
    return FALSE;
}

// The list is painted: the viewer shows it with its rows (none for an empty
// history) and nothing of it waits to be painted.
bool list_painted(HWND viewer, bool rows_expected) {
    if (!::IsWindowVisible(viewer)) return false;
    HWND list = nullptr;
    ::EnumChildWindows(viewer, &find_list, reinterpret_cast<LPARAM>(&list));
    if (!list || !::IsWindowVisible(list)) return false;
    DWORD_PTR count = 0;
    if (!::SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_BLOCK, 5000, &count)) return false;
    if ((count > 0) != rows_expected) return false;
    return !::GetUpdateRect(list, nullptr, FALSE) && !::GetUpdateRect(viewer, nullptr, FALSE);
}

// Milliseconds until the list is painted and the threads run; the program
// is then closed.
double time_start(const fs::path& exe, bool rows_expected) {
    // Every start finds the clipboard empty, as after a logon, so every start
    // with a history puts its newest entry back there. Otherwise a start
    // captures, about a second later, what the start before put back: the
    // folders change from run to run, and once the empty folder holds that
    // entry its start never counts as ready.
    bench::empty_clipboard();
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
    for (;;) {
        if (!viewer) viewer = bench::find_viewer(info.dwProcessId);
        if (viewer && bench::find_window(info.dwProcessId, L"TAVIN_Hotkey") && list_painted(viewer, rows_expected)) break;
        if (std::chrono::duration<double>(Clock::now() - start).count() > 120) {
            std::fprintf(stderr, "TAVIN.exe did not get ready\n");
            std::exit(1);
        }
        ::Sleep(1);
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ::PostMessageW(viewer, WM_CLOSE, 0, 0);
    ::WaitForSingleObject(info.hProcess, INFINITE);
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
    return ms;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    const size_t sizes[] = {30, 1000, 10000, 30000};
    const auto [root, empty, full] = bench::make_data_folders("tavin-startup-bench");
    (void)win::write_file_atomic(empty / "config.toml", std::string(kNoTray));
    std::vector<fs::path> folders;
    for (const size_t n : sizes) {
        const fs::path folder = root / std::to_string(n);
        fs::create_directories(folder);
        fs::copy_file(empty / "TAVIN.exe", folder / "TAVIN.exe");
        bench::write_realistic_folder(folder, n, kNoTray);
        folders.push_back(folder);
    }

    std::vector<double> empty_ms;
    std::vector<std::vector<double>> sized_ms(std::size(sizes));
    time_start(empty / "TAVIN.exe", false);  // warms the disk cache and Wine
    for (const auto& folder : folders) time_start(folder / "TAVIN.exe", true);
    for (int i = 0; i < kRuns; ++i) {
        empty_ms.push_back(time_start(empty / "TAVIN.exe", false));
        for (size_t s = 0; s < std::size(sizes); ++s) sized_ms[s].push_back(time_start(folders[s] / "TAVIN.exe", true));
    }
    const double e = median(empty_ms), base = median(sized_ms[0]);
    std::printf("start until the list is painted and the threads run (median of %d)\n", kRuns);
    std::printf("  %-14s %9s %12s %12s\n", "history", "ms", "to empty", "to 30");
    std::printf("  %-14s %9.1f %11.2fx %12s\n", "empty folder", e, 1.0, "");
    for (size_t s = 0; s < std::size(sizes); ++s) {
        const double m = median(sized_ms[s]);
        std::printf("  %-14zu %9.1f %11.2fx %11.2fx\n", sizes[s], m, m / e, m / base);
    }
    fs::remove_all(root);
    return 0;
}
