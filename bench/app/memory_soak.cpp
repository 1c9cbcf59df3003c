// TAVIN.exe's memory through thousands of copies: a long-running program's
// memory must not grow with each copy it takes. The benchmark copies texts
// (18 to 2,000 bytes each) or small pictures (200 × 150 to 399 × 299, each
// with its thumbnail) one after the other into a running TAVIN.exe with the
// default settings (30 entries kept, so from the 31st copy on every capture
// also trims the oldest entry and deletes its files), its viewer shown or
// hidden, and waits until each copy is in the history before the next. Beside
// it runs, for the whole run, an empty program that is a clipboard listener
// and does nothing else (empty_window.exe listen; no hot key, no tray icon):
// what the system costs any program that is told of every copy. Every 100
// copies it reads both processes' working set and private bytes
// (GetProcessMemoryInfo; under Wine the resident and the anonymous resident
// memory), and at the end prints each one's growth per copy from copy 100 on,
// as the slope of a least-squares line through those readings and as the
// difference of the last and the first reading; the same for the later half
// of the run, once what fills in the first copies has filled; and the same
// from two readings at rest, after copy 100 and after the last copy, once
// the capture worker has given the picture codec's working memory back (a
// picture's copy keeps it while pictures follow each other). A Windows
// program, run by hand (under Wine on Linux):
//
//   cmake --preset windows -B build/windows-bench -DTAVIN_BENCHMARKS=ON
//   cmake --build build/windows-bench --target memory_soak
//   (root=$PWD; source scripts/wine-env.sh; with_display wine build/windows-bench/bench/app/memory_soak.exe
//     [copies] [texts|pictures] [shown|hidden] [reading] [quiet period in ms])
//
// Defaults: 5,000 copies of texts into a shown viewer with a quiet period
// (history.add_interval_ms) of 100 ms. The quiet period only shortens the
// run: each copy is still captured alone, since the next is made only once
// the previous one's blob file is written. A hidden viewer is made with
// start_hidden. With `reading` the program beside it also reads every format
// of each copy once (empty_window.exe read): what the system itself leaves
// behind for the reading of a copy.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/data_folders.hpp"
#include "app/process_memory.hpp"
#include "images/full_hd_dib.hpp"
#include "runtime/data_folder.hpp"
#include "runtime/find_window.hpp"
#include "win/atomic_write.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kEvery = 100;  // copies between two readings

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::exit(1);
}

struct Options {
    int copies = 5000;
    bool pictures = false;
    bool hidden = false;
    int quiet_ms = 100;
    const wchar_t* listener = L"listen";
};

Options read_options(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "texts" || arg == "pictures") options.pictures = arg == "pictures";
        else if (arg == "shown" || arg == "hidden") options.hidden = arg == "hidden";
        else if (arg == "reading") options.listener = L"read";
        else if (i == 1 && std::atoi(argv[i]) > 0) options.copies = std::atoi(argv[i]);
        else if (std::atoi(argv[i]) > 0) options.quiet_ms = std::atoi(argv[i]);
        else fail("usage: memory_soak [copies] [texts|pictures] [shown|hidden] [reading] [quiet period in ms]");
    }
    if (options.copies < 2 * kEvery) fail("at least 200 copies");
    return options;
}

struct Process {
    PROCESS_INFORMATION info{};
};

Process start(const fs::path& exe, const std::wstring& arguments) {
    Process process;
    STARTUPINFOW startup{sizeof startup};
    std::wstring command = L"\"" + exe.wstring() + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    if (!::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, exe.parent_path().c_str(),
                          &startup, &process.info))
        fail("cannot start " + exe.string());
    return process;
}

void end(Process& process) {
    ::TerminateProcess(process.info.hProcess, 0);
    ::WaitForSingleObject(process.info.hProcess, INFINITE);
    ::CloseHandle(process.info.hThread);
    ::CloseHandle(process.info.hProcess);
}

HWND wait_for_window(DWORD process, const wchar_t* class_name, bool visible) {
    const auto until = Clock::now() + std::chrono::seconds(60);
    HWND window = nullptr;
    while (!(window = bench::find_window(process, class_name, visible))) {
        if (Clock::now() > until) fail("the program's window did not appear");
        ::Sleep(20);
    }
    bench::settle(window);
    return window;
}

// The copy's text: its number first, so that no two are the same, 9 to
// 1,000 characters (18 to 2,000 bytes).
std::vector<uint8_t> text_copy(int n) {
    wchar_t head[16];
    std::swprintf(head, 16, L"#%07d ", n);
    std::wstring text = head;
    const size_t length = 9 + static_cast<size_t>(n) * 397 % 992;
    while (text.size() < length) text += L"クリップボードの履歴 clipboard history ";
    text.resize(length);
    std::vector<uint8_t> bytes((text.size() + 1) * 2, 0);
    std::memcpy(bytes.data(), text.data(), text.size() * 2);
    return bytes;
}

// A 24-bit bottom-up DIB whose size and colours follow the copy's number.
std::vector<uint8_t> picture_copy(int n) {
    const int32_t width = 200 + n * 37 % 200, height = 150 + n * 53 % 150;
    auto [b, stride] = bench::blank_dib(width, height);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = &b[40 + stride * y];
        for (int32_t x = 0; x < width; ++x) {
            row[x * 3] = static_cast<uint8_t>(x + n);
            row[x * 3 + 1] = static_cast<uint8_t>(y * 2 + n * 3);
            row[x * 3 + 2] = static_cast<uint8_t>((x ^ y) + n * 7);
        }
    }
    return std::move(b);
}

void copy(HWND owner, UINT format, const std::vector<uint8_t>& bytes) {
    for (int i = 0; !::OpenClipboard(owner); ++i) {
        if (i == 5000) fail("cannot open the clipboard");
        ::Sleep(1);
    }
    ::EmptyClipboard();
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(::GlobalLock(block), bytes.data(), bytes.size());
    ::GlobalUnlock(block);
    if (!::SetClipboardData(format, block)) ::GlobalFree(block);
    ::CloseClipboard();
}

// The names of the blob files that hold a format's data. Each capture puts
// its data under a name of its own (and trims only delete), so a name not
// seen before is a new capture; the temporary files that the names are
// written under and the thumbnails beside them are not counted. The index
// files are not read: a file that another process holds open cannot be
// replaced under Wine.
std::set<std::wstring> blob_names(const fs::path& blobs) {
    std::set<std::wstring> names;
    std::error_code error;
    for (fs::directory_iterator it(blobs, error), end; !error && it != end; it.increment(error)) {
        const std::wstring name = it->path().filename().wstring();
        if (!name.ends_with(L".tmp") && !name.ends_with(L".thumb.webp")) names.insert(name);
    }
    return names;
}

// Serves this thread's windows (the clipboard's owner) until the copy was
// captured; then gives the names of the blob files.
std::set<std::wstring> wait_for_capture(const fs::path& blobs, const std::set<std::wstring>& before, int n) {
    const auto until = Clock::now() + std::chrono::seconds(60);
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
        auto now = blob_names(blobs);
        for (const auto& name : now) {
            if (!before.contains(name)) return now;
        }
        if (Clock::now() > until) fail("copy " + std::to_string(n) + " was not captured within a minute");
        ::Sleep(5);
    }
}

struct Reading {
    int copy = 0;
    bench::ProcessMemory tavin, listener;
};

// kB per copy from the readings: the least-squares slope and the plain
// difference of the last and the first.
struct Growth {
    double slope = 0, overall = 0;
};

template <typename Value>
Growth growth(const std::vector<Reading>& readings, Value value) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const double n = static_cast<double>(readings.size());
    for (const auto& r : readings) {
        const double x = r.copy, y = value(r) / 1024.0;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const auto& first = readings.front();
    const auto& last = readings.back();
    return {(n * sxy - sx * sy) / (n * sxx - sx * sx),
            (value(last) - value(first)) / 1024.0 / static_cast<double>(last.copy - first.copy)};
}

void print_growth(const char* what, const std::vector<Reading>& readings, double bench::ProcessMemory::*field) {
    const auto tavin = growth(readings, [&](const Reading& r) { return r.tavin.*field; });
    const auto listener = growth(readings, [&](const Reading& r) { return r.listener.*field; });
    std::printf("%-13s TAVIN %+7.3f kB/copy (first to last %+7.3f), listener %+7.3f (%+7.3f); TAVIN beyond the "
                "listener %+7.3f kB/copy (goal: at most +0.2)\n",
                what, tavin.slope, tavin.overall, listener.slope, listener.overall, tavin.slope - listener.slope);
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = read_options(argc, argv);
    const auto folders = bench::make_data_folders("tavin-memory-soak");
    const fs::path data = folders.empty;
    std::string config = "[history]\nadd_interval_ms = " + std::to_string(options.quiet_ms) + "\n";
    if (options.hidden) config = "[general]\nstart_hidden = true\n\n" + config;
    if (!win::write_file_atomic(data / "config.toml", config)) fail("cannot write config.toml");

    HWND owner = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    Process listener = start(app::exe_folder() / "empty_window.exe", options.listener);
    wait_for_window(listener.info.dwProcessId, L"TAVIN_EmptyWindowYardstick", true);
    Process tavin = start(data / "TAVIN.exe", L"");
    HWND viewer = wait_for_window(tavin.info.dwProcessId, L"TAVIN_Viewer", !options.hidden);
    if (options.hidden && ::IsWindowVisible(viewer)) fail("the viewer is shown although it should be hidden");

    std::printf("%d copies of %s, one after the other, into TAVIN.exe with its viewer %s (quiet period %d ms), "
                "beside %s\n",
                options.copies, options.pictures ? "pictures" : "texts", options.hidden ? "hidden" : "shown",
                options.quiet_ms,
                std::wcscmp(options.listener, L"read") == 0 ? "a listener that reads every copy" : "an empty listener");
    std::printf("%7s %22s %22s\n", "", "TAVIN.exe (kB)", "listener (kB)");
    std::printf("%7s %11s %10s %11s %10s %8s\n", "copy", "working set", "private", "working set", "private", "s");
    std::fflush(stdout);

    const fs::path blobs = data / "blobs";
    const UINT format = options.pictures ? CF_DIB : CF_UNICODETEXT;
    const auto started = Clock::now();
    std::vector<Reading> readings, at_rest;
    const auto read_both = [&](int n) {
        bench::settle(viewer);
        return Reading{n, bench::process_memory(tavin.info.hProcess), bench::process_memory(listener.info.hProcess)};
    };
    const auto rest = [&](int n) {
        ::Sleep(bench::kAtRest);
        at_rest.push_back(read_both(n));
    };
    auto before = blob_names(blobs);
    for (int n = 1; n <= options.copies; ++n) {
        copy(owner, format, options.pictures ? picture_copy(n) : text_copy(n));
        before = wait_for_capture(blobs, before, n);
        if (n % kEvery != 0) continue;
        const Reading r = read_both(n);
        readings.push_back(r);
        std::printf("%7d %11.0f %10.0f %11.0f %10.0f %8.0f\n", n, r.tavin.working_set / 1024, r.tavin.private_bytes / 1024,
                    r.listener.working_set / 1024, r.listener.private_bytes / 1024,
                    std::chrono::duration<double>(Clock::now() - started).count());
        std::fflush(stdout);
        if (n == kEvery) rest(n);
    }
    rest(options.copies);
    if (::IsWindowVisible(viewer) == options.hidden) fail("the viewer did not stay as it was");

    std::printf("growth per copy from copy %d to copy %d:\n", readings.front().copy, readings.back().copy);
    print_growth("working set", readings, &bench::ProcessMemory::working_set);
    print_growth("private bytes", readings, &bench::ProcessMemory::private_bytes);
    // Caches fill in the first copies and then hold their size; the later
    // half shows what every further copy costs.
    const std::vector<Reading> later(readings.begin() + static_cast<std::ptrdiff_t>(readings.size() / 2), readings.end());
    std::printf("growth per copy from copy %d to copy %d, the later half:\n", later.front().copy, later.back().copy);
    print_growth("working set", later, &bench::ProcessMemory::working_set);
    print_growth("private bytes", later, &bench::ProcessMemory::private_bytes);
    std::printf("at rest (%lu s after copy %d and after the last copy), with the picture codec's memory given back:\n",
                bench::kAtRest / 1000, kEvery);
    print_growth("working set", at_rest, &bench::ProcessMemory::working_set);
    print_growth("private bytes", at_rest, &bench::ProcessMemory::private_bytes);
    end(tavin);
    end(listener);
    ::DestroyWindow(owner);
    std::error_code ignored;
    fs::remove_all(folders.root, ignored);
    return 0;
}
