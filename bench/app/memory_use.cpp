// TAVIN.exe's memory with 1,000 history entries, 100 of them 1920 × 1080
// pictures (every tenth entry), after the viewer has painted every row, so
// that each picture row shows its thumbnail, and after one picture was
// previewed. Reported as the process's working set, its peak and its private
// bytes (GetProcessMemoryInfo), beside the same for an empty data folder.
// A Windows program, run by hand (under Wine on Linux):
//
//   cmake --preset windows -B build/windows-bench -DTAVIN_BENCHMARKS=ON
//   cmake --build build/windows-bench --target memory_use TAVIN
//   (root=$PWD; source scripts/wine-env.sh; with_display wine build/windows-bench/bench/app/memory_use.exe)
//
// With a number of seconds as its argument it waits that long before closing
// the program, so that the process can be looked at from outside.
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/data_folders.hpp"
#include "app/find_viewer.hpp"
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
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!::GetProcessMemoryInfo(process, &counters, sizeof counters)) fail("GetProcessMemoryInfo failed");
    constexpr double MiB = 1024.0 * 1024.0;
    return {counters.WorkingSetSize / MiB, counters.PeakWorkingSetSize / MiB, counters.PagefileUsage / MiB};
}

void print(const char* stage, const Memory& m) {
    std::printf("  %-44s working set %6.1f MiB  peak %6.1f MiB  private %6.1f MiB\n", stage, m.working_set, m.peak,
                m.private_bytes);
}

// Lets the program's user-interface thread finish what it was given: a sent
// message is answered only once the messages before it were handled, and
// the loader's answers arrive as posted messages.
void settle(HWND viewer) {
    for (int i = 0; i < 5; ++i) {
        DWORD_PTR ignored = 0;
        ::SendMessageTimeoutW(viewer, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored);
        ::Sleep(20);
    }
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
    settle(run.viewer);
    return run;
}

void stop(Running& run) {
    ::PostMessageW(run.viewer, WM_CLOSE, 0, 0);
    ::WaitForSingleObject(run.info.hProcess, INFINITE);
    ::CloseHandle(run.info.hThread);
    ::CloseHandle(run.info.hProcess);
}

// The clipboard as the program finds it at start: empty, so that it puts
// its newest entry (a picture) back, or holding a short text.
void prepare_clipboard(bool with_text) {
    while (!::OpenClipboard(nullptr)) ::Sleep(20);
    ::EmptyClipboard();
    if (with_text) {
        const wchar_t text[] = L"ほかのプログラムの文章";
        HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof text);
        std::memcpy(::GlobalLock(block), text, sizeof text);
        ::GlobalUnlock(block);
        if (!::SetClipboardData(CF_UNICODETEXT, block)) ::GlobalFree(block);
    }
    ::CloseClipboard();
}

void measure_full(const fs::path& exe, bool text_on_clipboard, int hold_seconds) {
    prepare_clipboard(text_on_clipboard);
    std::printf("1,000 entries, %s at start\n",
                text_on_clipboard ? "a text on the clipboard" : "the clipboard empty (the newest picture is put back)");
    auto run = start(exe);
    HWND list = ::GetDlgItem(run.viewer, 101);
    while (::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) != static_cast<LRESULT>(kEntries)) ::Sleep(20);
    settle(run.viewer);
    print("listed, first page painted", memory_of(run.info.hProcess));

    // Every row painted once: each picture row asks for its thumbnail.
    for (size_t row = 0; row < kEntries; row += 5) {
        ::SendMessageW(list, LVM_ENSUREVISIBLE, row, FALSE);
        ::RedrawWindow(list, nullptr, nullptr, RDW_UPDATENOW);
        settle(run.viewer);
    }
    ::SendMessageW(list, LVM_ENSUREVISIBLE, kEntries - 1, FALSE);
    settle(run.viewer);
    ::Sleep(2000);
    settle(run.viewer);
    print("every row painted (100 thumbnails)", memory_of(run.info.hProcess));

    // The first row, a picture, selected by its key and previewed.
    ::SendMessageW(list, LVM_ENSUREVISIBLE, 0, FALSE);
    ::PostMessageW(list, WM_KEYDOWN, VK_HOME, 1);
    HWND image = ::GetDlgItem(run.viewer, 104);
    while (!::IsWindowVisible(image)) ::Sleep(20);
    ::Sleep(2000);
    settle(run.viewer);
    print("one 1920 x 1080 picture previewed", memory_of(run.info.hProcess));
    std::fflush(stdout);
    if (hold_seconds > 0) ::Sleep(static_cast<DWORD>(hold_seconds) * 1000);
    stop(run);
}

}  // namespace

int main(int argc, char** argv) {
    const int hold_seconds = argc > 1 ? std::atoi(argv[1]) : 0;
    const auto [root, empty, full] = bench::make_data_folders("tavin-memory-bench");
    fill_history(full);
    (void)win::write_file_atomic(empty / "config.toml", std::string(kNoTray));

    std::printf("TAVIN.exe's memory (GetProcessMemoryInfo)\n");
    prepare_clipboard(true);
    auto idle = start(empty / "TAVIN.exe");
    print("empty data folder, viewer shown", memory_of(idle.info.hProcess));
    stop(idle);

    measure_full(full / "TAVIN.exe", false, 0);
    measure_full(full / "TAVIN.exe", true, hold_seconds);
    std::printf("goal: at most 30 MB of working set\n");
    fs::remove_all(root);
    return 0;
}
