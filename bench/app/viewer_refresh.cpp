// One refresh of the real viewer from a store of 10,000 history entries, as
// app::refresh_viewer does it after a capture: the look at the store, the
// tree compared (and left alone), the list given its rows with the selection
// kept. Grouping off, then on; medians of 21 runs. Also checks that a capture
// that only changes the count leaves the tree items as they were. A Windows
// program, run by hand (under Wine on Linux):
//
//   cmake --preset windows -B build/windows-bench -DTAVIN_BENCHMARKS=ON
//   cmake --build build/windows-bench --target viewer_refresh
//   (root=$PWD; source scripts/wine-env.sh; with_display wine build/windows-bench/bench/app/viewer_refresh.exe)
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "viewer/viewer_create.hpp"
#include "viewer/viewer_state.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint32_t kEntries = 10000;
constexpr int kRuns = 21;

store::HistoryEntry text_entry(uint32_t n) {
    store::HistoryEntry entry;
    for (int i = 0; i < 4; ++i) entry.meta.id.bytes[12 + i] = static_cast<uint8_t>(n >> (8 * (3 - i)));
    entry.meta.id.bytes[0] = 0x42;
    entry.meta.modified = 1.7e9 - n;
    entry.meta.preview = "コピーした文章 " + std::to_string(n) + "\r\n二行目";
    entry.meta.formats.push_back({"CF_UNICODETEXT", 13, entry.meta.id.text() + "_0.bin", 120, std::nullopt});
    return entry;
}

void capture(store::Store& store, uint32_t n) {
    auto data = store.lock_data();
    (*data)->history.push_front(text_entry(n));
    ++(*data)->revision;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void measure(bool grouping) {
    config::Config settings;
    settings.history.grouping.enabled = grouping;
    settings.history.grouping.visible_items = 9000;
    settings.history.grouping.folders = 10;
    settings.history.grouping.items_per_folder = 100;
    auto config = config::make_shared_config(settings);
    std::deque<store::HistoryEntry> history;
    for (uint32_t n = 0; n < kEntries; ++n) history.push_back(text_entry(n + 1000));
    auto store = std::make_shared<store::Store>(".", config, std::move(history), store::PinnedList{}, false);
    auto app = app::make_app(config, "config.toml", store);
    auto made = viewer::create_viewer(app, {800, 600, std::nullopt, false});
    if (!made) return;
    const HWND window = *made;
    ::ShowWindow(window, SW_SHOW);  // the first refresh
    HWND tree = ::GetDlgItem(window, viewer::IDC_VIEWER_TREE);
    TreeView_SetItemState(tree, TreeView_GetRoot(tree), TVIS_BOLD, TVIS_BOLD);

    std::vector<double> plain, after_capture;
    for (int i = 0; i < kRuns; ++i) {
        auto start = Clock::now();
        app::refresh_viewer(*app, window, false);
        plain.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        capture(*store, static_cast<uint32_t>(i));
        start = Clock::now();
        app->process_pending(window);
        after_capture.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    const bool kept = (TreeView_GetItemState(tree, TreeView_GetRoot(tree), TVIS_BOLD) & TVIS_BOLD) != 0;
    std::printf("grouping %-3s: refresh %.2f ms, capture and refresh %.2f ms (median of %d); tree %s\n",
                grouping ? "on" : "off", median(plain), median(after_capture), kRuns,
                kept ? "kept" : "REBUILT");
    viewer::find_viewer_state(window)->closing = true;
    viewer::destroy_viewer(window);
}

}  // namespace

int main() {
    measure(false);
    measure(true);
    return 0;
}
