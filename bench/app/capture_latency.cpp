// Capture latency as the history grows: from a program's clipboard write to
// the finished capture (entry in the history, blob files written, history.toml
// rewritten, viewer woken), through the real watcher window and capture
// worker, with a real store in a temporary data folder that already holds 30,
// 1,000, 10,000 or 30,000 realistic entries (bench/store/realistic_history.hpp)
// and keeps that many (history.max), so that every capture also trims the
// oldest entry, deletes its files and rewrites history.toml, as a heavy
// user's full history does. A Windows program, run by hand (under Wine on
// Linux):
//
//   cmake --preset windows -B build/windows-bench -DTAVIN_BENCHMARKS=ON
//   cmake --build build/windows-bench --target capture_latency
//   (root=$PWD; source scripts/wine-env.sh; with_display wine build/windows-bench/bench/app/capture_latency.exe [pictures])
//
// `pictures` is a folder of binary PPM pictures (bench/images/make_pictures.sh
// makes them); without it the pictures are made up. Columns, as medians:
//   end to end    clipboard write → viewer woken, through the threads;
//   clipboard     Wine's own part of it: the write, the clipboard-update
//                 message to a listener window and reading the data back,
//                 with no store behind it;
//   alone         capture_clipboard on this thread (clipboard read + store);
//   store         the store's half alone (files, history, history.toml);
//   index write   of that, writing a file as long as history.toml through
//                 the atomic write (temporary file, flush, rename), which
//                 every capture that trims does: the floor the disk sets;
//   new blob      of that, writing a new 1 KB file into the folder blobs
//                 and deleting it again, as a capture writes and a trim
//                 deletes one: under Wine making a file whose name is new
//                 reads the whole folder (its names are compared without
//                 regard to case), so this grows with the files there.
// Ratios are against the 30-entry history. The quiet period is set to its
// least, 1 ms, so the figures are the cost of a capture rather than the wait.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/clipboard_threads.hpp"
#include "clipboard/capture.hpp"
#include "clipboard/capture_store.hpp"
#include "images/full_hd_dib.hpp"
#include "images/webp_codec.hpp"
#include "runtime/messages.hpp"
#include "runtime/wake.hpp"
#include "store/entry_rules.hpp"
#include "store/new_item.hpp"
#include "store/realistic_folder.hpp"
#include "store/store_open.hpp"
#include "win/random.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

double ms_since(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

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

size_t read_clipboard(HWND owner, UINT format) {
    for (int i = 0; i < 500 && !::OpenClipboard(owner); ++i) ::Sleep(1);
    size_t size = 0;
    if (HANDLE h = ::GetClipboardData(format)) {
        size = ::GlobalSize(h);
        if (const void* p = ::GlobalLock(h)) {
            Bytes copy(size);
            std::memcpy(copy.data(), p, size);
            ::GlobalUnlock(h);
        }
    }
    ::CloseClipboard();
    return size;
}

// Serves this thread's windows until `done` says a message was the one
// awaited.
template <typename Done>
bool pump_until(Done done, std::chrono::milliseconds limit) {
    const auto until = Clock::now() + limit;
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (done(msg)) return true;
            ::DispatchMessageW(&msg);
        }
        if (Clock::now() >= until) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
}

bool wait_for_wake(HWND viewer) {
    return pump_until([&](const MSG& m) { return m.hwnd == viewer && m.message == app::WM_APP_WAKE; },
                      std::chrono::seconds(60));
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// A binary PPM (P6, 8 bits) as a 24-bit bottom-up DIB; empty when unreadable.
Bytes ppm_as_dib(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    in.get();
    if (magic != "P6" || w <= 0 || h <= 0 || max != 255) return {};
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    if (!in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()))) return {};
    auto [dib, stride] = bench::blank_dib(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* s = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            uint8_t* d = &dib[40 + stride * (h - 1 - y) + x * 3];
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
        }
    return std::move(dib);
}

std::vector<Bytes> load_pictures(const char* folder) {
    std::vector<Bytes> pictures;
    if (folder) {
        std::vector<fs::path> paths;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().extension() == ".ppm") paths.push_back(e.path());
        std::sort(paths.begin(), paths.end());
        for (const auto& p : paths)
            if (auto dib = ppm_as_dib(p); !dib.empty()) pictures.push_back(std::move(dib));
    }
    if (pictures.empty()) {
        for (uint32_t i = 0; i < 4; ++i) pictures.push_back(bench::full_hd_dib(i % 2 == 1, i));
    }
    return pictures;
}

struct Case {
    const char* name;
    UINT format;
    int runs;
};

struct Figures {
    double end_to_end, clipboard, alone, store, index_write, new_blob;
};

Figures run_case(size_t entries, const Case& c, const std::vector<Bytes>& inputs, HWND viewer, HWND source) {
    const auto folder = fs::temp_directory_path() / ("tavin-capture-latency-" + win::uuid_text(win::new_uuid_v4()));
    bench::write_realistic_folder(folder, entries, "");
    config::Config settings;
    settings.history.max = static_cast<uint32_t>(entries);
    settings.history.add_interval_ms = 0;
    auto shared = config::make_shared_config(settings);
    auto store = *store::open_store(folder, shared);
    Figures figures{};

    // Wine's own clipboard: write, the update message, read back.
    {
        HWND listener = message_window();
        ::AddClipboardFormatListener(listener);
        std::vector<double> times;
        for (int i = 0; i < c.runs; ++i) {
            const auto& bytes = inputs[static_cast<size_t>(i) % inputs.size()];
            const auto start = Clock::now();
            write_clipboard(source, c.format, bytes);
            pump_until([&](const MSG& m) { return m.hwnd == listener && m.message == WM_CLIPBOARDUPDATE; },
                       std::chrono::seconds(30));
            read_clipboard(listener, c.format);
            times.push_back(ms_since(start));
        }
        ::RemoveClipboardFormatListener(listener);
        ::DestroyWindow(listener);
        figures.clipboard = median(times);
    }

    {
        auto threads = app::start_clipboard_threads(shared, store, app::make_notice_sink([] {}), app::wake_callback(viewer));
        if (!threads) std::exit(1);
        std::vector<double> times;
        for (int i = 0; i < c.runs; ++i) {
            const auto start = Clock::now();
            write_clipboard(source, c.format, inputs[static_cast<size_t>(i) % inputs.size()]);
            if (!wait_for_wake(viewer)) std::exit(2);
            times.push_back(ms_since(start));
        }
        app::stop_clipboard_watcher(*threads);
        figures.end_to_end = median(times);
    }

    {
        auto window = std::make_shared<clipboard::ClipboardWindow>();
        window->window = source;
        clipboard::CaptureNotices notices;
        notices.sink = app::make_notice_sink([] {});
        std::vector<double> times;
        for (int i = 0; i < c.runs; ++i) {
            write_clipboard(source, c.format, inputs[static_cast<size_t>(i) % inputs.size()]);
            const auto start = Clock::now();
            clipboard::capture_clipboard(settings, *window, store, notices, app::wake_callback(viewer));
            times.push_back(ms_since(start));
        }
        figures.alone = median(times);
        MSG msg;  // the wake-ups of these captures
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    }

    {
        std::vector<double> times;
        const char* name = c.format == CF_DIB ? "CF_DIB" : "CF_UNICODETEXT";
        for (int i = 0; i < c.runs; ++i) {
            auto item = store::new_item_with_id({{name, inputs[static_cast<size_t>(i) % inputs.size()], c.format}});
            const auto start = Clock::now();
            if (!clipboard::store_capture(store, std::move(item))) std::exit(3);
            times.push_back(ms_since(start));
        }
        figures.store = median(times);
    }

    {
        std::error_code error;
        const auto length = fs::file_size(folder / "history.toml", error);
        const std::string bytes(error ? 0 : length, 'x');
        std::vector<double> times;
        for (int i = 0; i < c.runs; ++i) {
            const auto start = Clock::now();
            (void)win::write_file_atomic(folder / "index-write-probe.toml", bytes);
            times.push_back(ms_since(start));
        }
        figures.index_write = median(times);
        times.clear();
        const std::string blob(1024, 'x');
        for (int i = 0; i < c.runs; ++i) {
            const auto path = folder / "blobs" / (win::uuid_text(win::new_uuid_v4()) + "_0.bin");
            const auto start = Clock::now();
            (void)win::write_file_atomic(path, blob);
            ::DeleteFileW(path.c_str());
            times.push_back(ms_since(start));
        }
        figures.new_blob = median(times);
    }

    (void)store::close(*store);
    store.reset();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    dib::init_webp_codec();
    const std::vector<Bytes> pictures = load_pictures(argc > 1 ? argv[1] : nullptr);
    std::vector<Bytes> texts;
    for (int i = 0; i < 200; ++i) texts.push_back(text_bytes(i));
    HWND viewer = message_window();
    HWND source = message_window();

    const size_t sizes[] = {30, 1000, 10000, 30000};
    const Case cases[] = {{"1 KB of text", CF_UNICODETEXT, 60}, {"picture", CF_DIB, 6}};
    std::printf("history entries: half short texts, a third 100-2,000 characters, 12%% 2,000-10,000,\n"
                "3%% 10,000-50,000, a few over 100 KB; pictures and file lists; history.max = the size.\n"
                "%zu pictures%s. Medians in ms; (x) = ratio to 30 entries.\n\n",
                pictures.size(), argc > 1 ? " from the folder given" : " made up (full HD)");
    for (const auto& c : cases) {
        std::printf("%s\n%8s %18s %18s %18s %18s %18s %18s\n", c.name, "entries", "end to end", "clipboard (Wine)",
                    "capture alone", "store alone", "index write", "new blob");
        Figures base{};
        for (const size_t n : sizes) {
            const Figures f = run_case(n, c, c.format == CF_DIB ? pictures : texts, viewer, source);
            if (n == sizes[0]) base = f;
            const auto cell = [](double v, double b) {
                static char text[6][32];
                static int slot = 0;
                char* out = text[slot++ % 6];
                std::snprintf(out, 32, "%8.2f (%4.2fx)", v, b > 0 ? v / b : 0.0);
                return out;
            };
            std::printf("%8zu %18s %18s %18s %18s %18s %18s\n", n, cell(f.end_to_end, base.end_to_end),
                        cell(f.clipboard, base.clipboard), cell(f.alone, base.alone), cell(f.store, base.store),
                        cell(f.index_write, base.index_write), cell(f.new_blob, base.new_blob));
            std::fflush(stdout);
        }
        std::printf("\n");
    }
    ::DestroyWindow(source);
    ::DestroyWindow(viewer);
    return 0;
}
