// TAVIN.exe's memory with 1,000 history entries, 100 of them 1920 × 1080
// pictures (every tenth entry), after the viewer has painted every row, so
// that each picture row shows its thumbnail, after one picture was
// previewed, and at rest; with an empty clipboard at start (the newest entry,
// a picture, is put back), a text, or another program's picture (captured).
// Reported as the process's working set, its peak and its private bytes
// (GetProcessMemoryInfo), beside the same for an empty data folder and for an
// empty program with one window (empty_window.exe), the yardstick of what
// the system costs any windowed program. A Windows program, run by hand
// (under Wine on Linux):
//
//   cmake --preset windows -B build/windows-bench -DTAVIN_BENCHMARKS=ON
//   cmake --build build/windows-bench --target memory_use
//   (root=$PWD; source scripts/wine-env.sh; with_display wine build/windows-bench/bench/app/memory_use.exe)
//
// With a number of seconds as its argument it waits that long before closing
// the program, so that the process can be looked at from outside.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/data_folders.hpp"
#include "app/process_memory.hpp"
#include "runtime/find_window.hpp"
#include "images/full_hd_dib.hpp"
#include "images/webp_storage.hpp"
#include "runtime/data_folder.hpp"
#include "store/blob_names.hpp"
#include "store/index_files.hpp"
#include "win/atomic_write.hpp"

namespace {

namespace fs = std::filesystem;

constexpr size_t kEntries = 1000;
constexpr size_t kPictureEvery = 10;

// Without the tray icon, closing the viewer ends the program.
using bench::entry_id;
using bench::kNoTray;

void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

void write(const fs::path& path, const std::vector<uint8_t>& bytes) {
    if (!win::write_file_atomic(path, std::string(bytes.begin(), bytes.end()))) fail("cannot write a blob file");
}

void fill_history(const fs::path& folder) {
    fs::create_directories(folder / "blobs");
    const auto dib = bench::full_hd_dib(true, 0);
    const auto webp = dib::dib_to_webp(dib);
    const auto thumb = dib::dib_to_thumb_webp(dib);
    if (!webp || !thumb || !*thumb) fail("cannot encode the picture");
    std::vector<store::EntryMeta> entries;
    for (size_t n = 0; n < kEntries; ++n) {
        store::EntryMeta meta;
        meta.id = entry_id(n);
        meta.modified = 1.7e9 + static_cast<double>(kEntries - n);
        meta.hash = n * 2654435761u;
        if (n % kPictureEvery == 0) {
            const auto name = store::blob_file_name(meta.id, 0, store::BlobEnding::Webp);
            const auto thumb_name = store::blob_file_name(meta.id, 0, store::BlobEnding::Thumb);
            write(folder / "blobs" / name, *webp);
            write(folder / "blobs" / thumb_name, **thumb);
            meta.formats.push_back({"CF_DIB", 8, name, dib.size(), thumb_name});
        } else {
            const std::wstring wide = L"コピーした文章 " + std::to_wstring(n) + L"\r\n二行目";
            const std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(wide.c_str()),
                                             reinterpret_cast<const uint8_t*>(wide.c_str() + wide.size() + 1));
            const auto name = store::blob_file_name(meta.id, 0, store::BlobEnding::Bin);
            write(folder / "blobs" / name, bytes);
            meta.preview = "コピーした文章 " + std::to_string(n) + "\r\n二行目";
            meta.formats.push_back({"CF_UNICODETEXT", 13, name, bytes.size(), std::nullopt});
        }
        entries.push_back(std::move(meta));
    }
    if (!store::save_history_index(folder, entries)) fail("cannot write history.toml");
    const std::string config = std::string(kNoTray) + "\n[history]\nmax = 0\n\n[history.grouping]\nenabled = false\n";
    (void)win::write_file_atomic(folder / "config.toml", config);
}

struct Memory {
    double working_set = 0, peak = 0, private_bytes = 0;  // MiB
};

Memory memory_of(HANDLE process) {
    constexpr double MiB = 1024.0 * 1024.0;
    const auto m = bench::process_memory(process);
    return {m.working_set / MiB, m.peak / MiB, m.private_bytes / MiB};
}

void print(const char* stage, const Memory& m) {
    std::printf("  %-44s working set %6.1f MiB  peak %6.1f MiB  private %6.1f MiB\n", stage, m.working_set, m.peak,
                m.private_bytes);
}

struct Running {
    PROCESS_INFORMATION info{};
    HWND viewer = nullptr;
};

Running start(const fs::path& exe) {
    Running run;
    STARTUPINFOW startup{sizeof startup};
    std::wstring command = L"\"" + exe.wstring() + L"\"";
    if (!::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, exe.parent_path().c_str(),
                          &startup, &run.info))
        fail("cannot start TAVIN.exe");
    while (!run.viewer || !::IsWindowVisible(run.viewer)) {
        run.viewer = bench::find_viewer(run.info.dwProcessId);
        ::Sleep(20);
    }
    bench::settle(run.viewer);
    return run;
}

Memory empty_window_program() {
    const fs::path exe = app::exe_folder() / "empty_window.exe";
    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION info{};
    std::wstring command = L"\"" + exe.wstring() + L"\"";
    if (!::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        fail("cannot start empty_window.exe");
    HWND window = nullptr;
    while (!(window = ::FindWindowW(L"TAVIN_EmptyWindowYardstick", nullptr)) || !::IsWindowVisible(window)) ::Sleep(20);
    bench::settle(window);
    ::Sleep(bench::kAtRest);
    const Memory m = memory_of(info.hProcess);
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    ::WaitForSingleObject(info.hProcess, INFINITE);
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
    return m;
}

void stop(Running& run) {
    ::PostMessageW(run.viewer, WM_CLOSE, 0, 0);
    ::WaitForSingleObject(run.info.hProcess, INFINITE);
    ::CloseHandle(run.info.hThread);
    ::CloseHandle(run.info.hProcess);
}

enum class AtStart { Empty, Text, Picture };

// The clipboard as the program finds it at start: empty, so that it puts
// its newest entry (a picture) back, a short text, or a full-HD picture of
// another program, which it captures.
void prepare_clipboard(AtStart what) {
    while (!::OpenClipboard(nullptr)) ::Sleep(20);
    ::EmptyClipboard();
    const auto put = [](UINT format, const void* bytes, size_t size) {
        HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
        std::memcpy(::GlobalLock(block), bytes, size);
        ::GlobalUnlock(block);
        if (!::SetClipboardData(format, block)) ::GlobalFree(block);
    };
    if (what == AtStart::Text) {
        const wchar_t text[] = L"ほかのプログラムの文章";
        put(CF_UNICODETEXT, text, sizeof text);
    } else if (what == AtStart::Picture) {
        const auto dib = bench::full_hd_dib(true, 7);
        put(CF_DIB, dib.data(), dib.size());
    }
    ::CloseClipboard();
}

const char* describe(AtStart what) {
    switch (what) {
    case AtStart::Empty: return "the clipboard empty (the newest picture is put back)";
    case AtStart::Text: return "a text on the clipboard";
    case AtStart::Picture: return "another program's full-HD picture on the clipboard (captured)";
    }
    return "";
}

// The working set at rest, after the capture worker gave the picture
// codec's memory back.
Memory measure_full(const fs::path& exe, AtStart what, int hold_seconds) {
    prepare_clipboard(what);
    std::printf("1,000 entries, %s at start\n", describe(what));
    auto run = start(exe);
    HWND list = ::GetDlgItem(run.viewer, 101);
    // A picture captured at start adds one entry.
    while (::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) < static_cast<LRESULT>(kEntries)) ::Sleep(20);
    bench::settle(run.viewer);
    print("listed, first page painted", memory_of(run.info.hProcess));

    // Every row painted once: each picture row asks for its thumbnail.
    for (size_t row = 0; row < kEntries; row += 5) {
        ::SendMessageW(list, LVM_ENSUREVISIBLE, row, FALSE);
        ::RedrawWindow(list, nullptr, nullptr, RDW_UPDATENOW);
        bench::settle(run.viewer);
    }
    ::SendMessageW(list, LVM_ENSUREVISIBLE, kEntries - 1, FALSE);
    bench::settle(run.viewer);
    ::Sleep(2000);
    bench::settle(run.viewer);
    print("every row painted (100 thumbnails)", memory_of(run.info.hProcess));

    // The first row, a picture, selected by its key and previewed.
    ::SendMessageW(list, LVM_ENSUREVISIBLE, 0, FALSE);
    ::PostMessageW(list, WM_KEYDOWN, VK_HOME, 1);
    HWND image = ::GetDlgItem(run.viewer, 104);
    while (!::IsWindowVisible(image)) ::Sleep(20);
    ::Sleep(2000);
    bench::settle(run.viewer);
    print("one 1920 x 1080 picture previewed", memory_of(run.info.hProcess));
    ::Sleep(bench::kAtRest);
    bench::settle(run.viewer);
    const Memory at_rest = memory_of(run.info.hProcess);
    print("at rest (codec memory given back)", at_rest);
    std::fflush(stdout);
    if (hold_seconds > 0) ::Sleep(static_cast<DWORD>(hold_seconds) * 1000);
    stop(run);
    return at_rest;
}

}  // namespace

int main(int argc, char** argv) {
    const int hold_seconds = argc > 1 ? std::atoi(argv[1]) : 0;
    const auto [root, empty, full] = bench::make_data_folders("tavin-memory-bench");
    fill_history(full);
    (void)win::write_file_atomic(empty / "config.toml", std::string(kNoTray));

    std::printf("Memory (GetProcessMemoryInfo)\n");
    prepare_clipboard(AtStart::Text);
    const Memory yardstick = empty_window_program();
    print("an empty program with one window", yardstick);
    auto idle = start(empty / "TAVIN.exe");
    ::Sleep(bench::kAtRest);
    bench::settle(idle.viewer);
    const Memory bare = memory_of(idle.info.hProcess);
    print("TAVIN.exe, empty data folder, viewer shown", bare);
    stop(idle);

    double largest = 0;
    for (const AtStart what : {AtStart::Empty, AtStart::Text, AtStart::Picture}) {
        largest = std::max(largest, measure_full(full / "TAVIN.exe", what, what == AtStart::Picture ? hold_seconds : 0)
                                        .working_set);
    }
    std::printf("TAVIN's own private bytes (empty start less the empty program's): %.1f MiB (goal: at most 8)\n",
                bare.private_bytes - yardstick.private_bytes);
    std::printf("largest working set at rest with 1,000 entries against the empty start's: %.2f times (goal: at "
                "most 1.5)\n",
                largest / bare.working_set);
    fs::remove_all(root);
    return 0;
}
