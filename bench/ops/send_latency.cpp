// Send latency: from a send request put on the actions worker's channel to
// the entry on the clipboard (another window's WM_CLIPBOARDUPDATE), through
// the real worker thread, with a real store in a temporary data folder. A
// Windows program, run by hand (under Wine on Linux):
//
//   cmake --preset windows -B build/windows-bench -DTAVIN_BENCHMARKS=ON
//   cmake --build build/windows-bench --target send_latency
//   (root=$PWD; source scripts/wine-env.sh; with_display wine build/windows-bench/bench/ops/send_latency.exe)
//
// The entries are stored as the capture stores them (blob files, the
// picture as lossless WebP), so each send reads its blobs and, for the
// picture, turns the WebP back into a bitmap. It also times the request
// executed alone on this thread. Medians over many sends.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "images/webp_codec.hpp"
#include "ops/actions_worker.hpp"
#include "ops/send_cases.hpp"
#include "store/new_item.hpp"
#include "store/new_item_write.hpp"
#include "store/store_open.hpp"
#include "win/random.hpp"

namespace {

using Clock = std::chrono::steady_clock;

HWND message_window() {
    return ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

// Serves this thread's windows (the clipboard owner among them) until the
// listener hears of a clipboard change.
bool wait_for_update(HWND listener, std::chrono::milliseconds limit) {
    const auto until = Clock::now() + limit;
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.hwnd == listener && msg.message == WM_CLIPBOARDUPDATE) return true;
            ::DispatchMessageW(&msg);
        }
        if (Clock::now() >= until) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
}

void drain_messages() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
}

double since_ms(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main() {
    dib::init_webp_codec();
    const auto cases = bench::send_cases(200);
    HWND owner = message_window();
    HWND listener = message_window();
    if (!::AddClipboardFormatListener(listener)) return 1;

    std::printf("%-34s %6s %18s %18s\n", "entry", "sends", "request to clipboard (ms)", "executed alone (ms)");
    for (const auto& c : cases) {
        const auto folder =
            std::filesystem::temp_directory_path() / ("tavin-send-latency-" + win::uuid_text(win::new_uuid_v4()));
        std::filesystem::create_directories(folder);
        config::Config settings;
        settings.history.save_on_change = true;
        auto shared = config::make_shared_config(settings);
        auto store = *store::open_store(folder, shared);

        // Stored as a capture stores it.
        const store::EntryId id = [&] {
            auto op = store::begin_op_with_deletes(store);
            auto meta =
                *store::write_new_item(folder, store::new_item_with_id({{c.format_name, c.bytes, c.format_id}}));
            (*store->lock_data())->history.push_front({meta});
            return meta.id;
        }();

        auto window = std::make_shared<clipboard::ClipboardWindow>();
        window->window = owner;
        auto context = ops::make_ops_context(store, shared, window, app::make_notice_sink([] {}));
        context.pictures = ops::usable_picture_folder(folder / L"TAVIN", store->data_dir());
        auto sender = ops::start_actions_worker(context);
        if (!sender) return 2;

        std::vector<double> end_to_end;
        for (int i = 0; i < c.runs; ++i) {
            drain_messages();
            const auto start = Clock::now();
            sender->requests.send(ops::SendEntry{ops::EntrySource::History, id});
            if (!wait_for_update(listener, std::chrono::seconds(30))) return 3;
            end_to_end.push_back(since_ms(start));
        }
        sender->requests.reset();
        sender->thread.join();

        std::vector<double> alone;
        for (int i = 0; i < c.runs; ++i) {
            const auto start = Clock::now();
            ops::execute(context, ops::SendEntry{ops::EntrySource::History, id});
            alone.push_back(since_ms(start));
            drain_messages();
        }
        (void)store::close(*store);
        store.reset();
        std::filesystem::remove_all(folder);
        std::printf("%-34s %6d %18.2f %18.2f\n", c.name, c.runs, bench::median_ms(end_to_end), bench::median_ms(alone));
    }
    ::RemoveClipboardFormatListener(listener);
    ::DestroyWindow(listener);
    ::DestroyWindow(owner);
    return 0;
}
