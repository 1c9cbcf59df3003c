// Capture latency: from a program's clipboard write to the finished capture
// (entry in the history, blob files written, viewer woken), through the real
// watcher window and capture worker, with a real store in a temporary data
// folder. A Windows program, run by hand (under Wine on Linux):
//
//   cmake --preset windows -B build/windows-bench -DTAVIN_BENCHMARKS=ON
//   cmake --build build/windows-bench --target capture_latency
//   (root=$PWD; source scripts/wine-env.sh; with_display wine build/windows-bench/bench/app/capture_latency.exe)
//
// The quiet period is set to its least, 1 ms, so the figures are the cost of
// a capture rather than the wait (by default add_interval_ms adds a second).
// It also times capture_clipboard alone, called on this thread. Medians over
// many captures; the history keeps its default of 30 entries, so trimming and
// blob deletion are part of the cost, as in use.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/clipboard_threads.hpp"
#include "clipboard/capture.hpp"
#include "images/full_hd_dib.hpp"
#include "images/webp_codec.hpp"
#include "runtime/messages.hpp"
#include "runtime/wake.hpp"
#include "store/store_open.hpp"
#include "win/random.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

HWND message_window() {
    return ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

Bytes text_bytes(int n) {
    std::wstring text = L"#" + std::to_wstring(n) + L" ";
    while (text.size() < 511) text += L"クリップボードの履歴 clipboard history ";
    text.resize(511);  // 1 KB with the closing NUL
    Bytes b((text.size() + 1) * 2, 0);
    std::memcpy(b.data(), text.data(), text.size() * 2);
    return b;
}

void write_clipboard(HWND owner, UINT format, const Bytes& bytes) {
    for (int i = 0; i < 500 && !::OpenClipboard(owner); ++i) ::Sleep(1);
    ::EmptyClipboard();
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(::GlobalLock(block), bytes.data(), bytes.size());
    ::GlobalUnlock(block);
    ::SetClipboardData(format, block);
    ::CloseClipboard();
}

// Serves this thread's windows until the viewer is woken.
bool wait_for_wake(HWND viewer, std::chrono::milliseconds limit) {
    const auto until = Clock::now() + limit;
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.hwnd == viewer && msg.message == app::WM_APP_WAKE) return true;
            ::DispatchMessageW(&msg);
        }
        if (Clock::now() >= until) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
}

double median_ms(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

std::filesystem::path fresh_folder() {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("tavin-capture-latency-" + win::uuid_text(win::new_uuid_v4()));
    std::filesystem::create_directories(folder);
    return folder;
}

struct Case {
    const char* name;
    UINT format;
    int runs;
    Bytes (*make)(int n);
};

Bytes flat_bitmap(int n) { return bench::full_hd_dib(false, static_cast<uint32_t>(n)); }
Bytes noisy_bitmap(int n) { return bench::full_hd_dib(true, static_cast<uint32_t>(n)); }

}  // namespace

int main() {
    dib::init_webp_codec();
    const Case cases[] = {
        {"1 KB of text", CF_UNICODETEXT, 200, text_bytes},
        {"1920x1080 bitmap, screenshot-like", CF_DIB, 20, flat_bitmap},
        {"1920x1080 bitmap, photo-like", CF_DIB, 10, noisy_bitmap},
    };
    HWND viewer = message_window();
    HWND source = message_window();

    std::printf("%-36s %8s %16s %16s\n", "copy", "captures", "end to end (ms)", "capture alone (ms)");
    for (const auto& c : cases) {
        const auto folder = fresh_folder();
        config::Config settings;
        settings.history.add_interval_ms = 0;
        settings.history.overlap_check = config::OverlapCheck::None;
        auto shared = config::make_shared_config(settings);
        auto store = *store::open_store(folder, shared);
        auto threads = app::start_clipboard_threads(shared, store, app::make_notice_sink([] {}), app::wake_callback(viewer));
        if (!threads) return 1;

        std::vector<Bytes> inputs;
        for (int i = 0; i < c.runs; ++i) inputs.push_back(c.make(i));

        std::vector<double> end_to_end;
        for (const auto& bytes : inputs) {
            const auto start = Clock::now();
            write_clipboard(source, c.format, bytes);
            if (!wait_for_wake(viewer, std::chrono::seconds(30))) return 2;
            end_to_end.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        app::stop_clipboard_watcher(*threads);

        // The same captures without the threads: the clipboard read, blob
        // files, history and index, on this thread.
        auto window = std::make_shared<clipboard::ClipboardWindow>();
        window->window = source;
        clipboard::CaptureNotices notices;
        notices.sink = app::make_notice_sink([] {});
        std::vector<double> alone;
        for (const auto& bytes : inputs) {
            write_clipboard(source, c.format, bytes);
            const auto start = Clock::now();
            clipboard::capture_clipboard(settings, *window, store, notices, app::wake_callback(viewer));
            alone.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        MSG msg;  // the wake-ups of these captures, before the next case counts them
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
        (void)store::close(*store, true);
        store.reset();
        std::filesystem::remove_all(folder);
        std::printf("%-36s %8d %16.2f %16.2f\n", c.name, c.runs, median_ms(end_to_end), median_ms(alone));
    }
    ::DestroyWindow(source);
    ::DestroyWindow(viewer);
    return 0;
}
