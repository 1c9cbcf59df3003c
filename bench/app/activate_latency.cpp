// Activation latency: from Enter on a row of TAVIN.exe's viewer to the entry
// on the clipboard (this program's WM_CLIPBOARDUPDATE), through the list
// control, the viewer, the App and the actions worker of the running
// program. A Windows program, run by hand (under Wine on Linux):
//
//   cmake --preset windows -B build/windows-bench -DTAVIN_BENCHMARKS=ON
//   cmake --build build/windows-bench --target activate_latency TAVIN
//   (root=$PWD; source scripts/wine-env.sh; with_display wine build/windows-bench/bench/app/activate_latency.exe)
//
// Each data folder holds one entry stored as a capture stores it (its blob
// files, the picture as lossless WebP), so every send reads the blob and, for
// the picture, turns the WebP back into a bitmap. Medians over many sends.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/find_window.hpp"
#include "images/webp_codec.hpp"
#include "ops/send_cases.hpp"
#include "runtime/data_folder.hpp"
#include "store/index_files.hpp"
#include "store/new_item.hpp"
#include "store/new_item_write.hpp"
#include "win/random.hpp"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kListId = 101;

// Serves this thread's windows until `done` holds or the limit passes;
// `listener` hearing of a clipboard change counts as done.
bool serve_until(HWND listener, std::chrono::milliseconds limit, bool (*done)(HWND) = nullptr, HWND arg = nullptr) {
    const auto until = Clock::now() + limit;
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!done && msg.hwnd == listener && msg.message == WM_CLIPBOARDUPDATE) return true;
            ::DispatchMessageW(&msg);
        }
        if (done && done(arg)) return true;
        if (Clock::now() >= until) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
}

void press(HWND window, UINT key) {
    ::PostMessageW(window, WM_KEYDOWN, key, 1);
    ::PostMessageW(window, WM_KEYUP, key, 1 | (1u << 30) | (1u << 31));
}

// The data folder with TAVIN.exe and the one entry.
bool prepare(const fs::path& folder, const bench::SendCase& c) {
    fs::create_directories(folder / "blobs");
    fs::copy_file(app::exe_folder() / ".." / ".." / "bin" / "TAVIN.exe", folder / "TAVIN.exe");
    auto meta = store::write_new_item(folder, store::new_item_with_id({{c.format_name, c.bytes, c.format_id}}));
    return meta && store::save_history_index(folder, std::vector<store::EntryMeta>{*meta});
}

}  // namespace

int main() {
    dib::init_webp_codec();
    const auto cases = bench::send_cases(100);
    HWND listener = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (!::AddClipboardFormatListener(listener)) return 1;

    std::printf("%-34s %6s %26s\n", "entry", "sends", "Enter to clipboard (ms)");
    for (const auto& c : cases) {
        const fs::path folder = fs::temp_directory_path() / ("tavin-activate-" + win::uuid_text(win::new_uuid_v4()));
        if (!prepare(folder, c)) return 2;
        STARTUPINFOW startup{sizeof startup};
        PROCESS_INFORMATION info{};
        const fs::path exe = folder / "TAVIN.exe";
        std::wstring command = L"\"" + exe.wstring() + L"\"";
        if (!::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                              &startup, &info))
            return 3;
        // The viewer window exists a moment before its children do.
        HWND viewer = nullptr;
        HWND list = nullptr;
        const auto until = Clock::now() + std::chrono::seconds(60);
        while (!list && Clock::now() < until) {
            viewer = bench::find_viewer(info.dwProcessId);
            if (viewer) list = ::GetDlgItem(viewer, kListId);
            if (!list) ::Sleep(10);
        }
        const auto has_row = [](HWND l) { return ::SendMessageW(l, LVM_GETITEMCOUNT, 0, 0) > 0; };
        if (!list || !serve_until(listener, std::chrono::seconds(60), has_row, list)) return 4;
        press(list, VK_HOME);

        std::vector<double> times;
        for (int i = 0; i < c.runs; ++i) {
            serve_until(listener, std::chrono::milliseconds(20), [](HWND) { return false; });
            const auto start = Clock::now();
            press(list, VK_RETURN);
            if (!serve_until(listener, std::chrono::seconds(60))) return 5;
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        ::PostMessageW(viewer, WM_CLOSE, 0, 0);
        ::WaitForSingleObject(info.hProcess, 60000);
        ::CloseHandle(info.hThread);
        ::CloseHandle(info.hProcess);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        std::printf("%-34s %6d %26.2f\n", c.name, c.runs, bench::median_ms(times));
    }
    ::RemoveClipboardFormatListener(listener);
    ::DestroyWindow(listener);
    return 0;
}
