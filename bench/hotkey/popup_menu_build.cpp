// Building the pop-up menu: from the hot key to the menu ready to be shown,
// with 1,000 history entries of which 100 are full-HD pictures with thumbnails,
// grouping on (10 plain entries and 99 folders of 10), in a real store in a
// temporary data folder. A Windows program, run by hand (under Wine on Linux):
//
//   cmake --preset windows -B build/windows-bench -DTAVIN_BENCHMARKS=ON
//   cmake --build build/windows-bench --target popup_menu_build
//   (root=$PWD; source scripts/wine-env.sh; with_display wine build/windows-bench/bench/hotkey/popup_menu_build.exe)
//
// The steps are timed apart: copying the content under the store's lock,
// reading the thumbnail files, and making the owner-drawn Windows menu with
// its decoded thumbnails and icons. Medians over 25 rounds.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "images/full_hd_dib.hpp"
#include "hotkey/menu_content.hpp"
#include "hotkey/menu_plan.hpp"
#include "hotkey/menu_thumbnails.hpp"
#include "hotkey/popup_menu_build.hpp"
#include "store/new_item.hpp"
#include "store/new_item_write.hpp"
#include "tools/unicode_text.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double median_ms(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main() {
    const auto dir = std::filesystem::temp_directory_path() / L"tavin-popup-bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "blobs");

    config::Config settings;
    settings.history.grouping = {true, 10, 99, 10, "%1-%2"};
    auto config = config::make_shared_config(settings);

    std::deque<store::HistoryEntry> history;
    for (uint32_t i = 0; i < 1000; ++i) {
        std::vector<store::StoredFormat> formats;
        if (i % 10 == 0) formats.push_back({"CF_DIB", bench::full_hd_dib(false, i), CF_DIB});
        else formats.push_back({"CF_UNICODETEXT", text::string_to_unicodetext("entry " + std::to_string(i)), CF_UNICODETEXT});
        auto meta = store::write_new_item(dir, store::new_item_with_id(std::move(formats)));
        if (!meta) {
            std::fprintf(stderr, "could not write entry %u\n", i);
            return 1;
        }
        history.push_back({*meta});
    }
    store::Store live(dir, config, std::move(history), {}, true);

    std::vector<double> collect, thumbnails, build, total;
    size_t items = 0;
    for (int round = 0; round < 25; ++round) {
        const auto t0 = Clock::now();
        hotkey::PopupMenuContent content;
        {
            auto data = live.lock_data();
            content = hotkey::collect_menu_content(**data, settings, hotkey::MenuKind::Full);
        }
        const auto t1 = Clock::now();
        hotkey::read_menu_thumbnails(content, dir);
        const auto t2 = Clock::now();
        auto menu = hotkey::build_popup_menu(content, 96);
        const auto t3 = Clock::now();
        if (!menu) return 1;
        items = menu->items().items.size();
        const auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
        collect.push_back(ms(t0, t1));
        thumbnails.push_back(ms(t1, t2));
        build.push_back(ms(t2, t3));
        total.push_back(ms(t0, t3));
    }
    std::printf("pop-up menu, 1000 entries (100 pictures), grouping on, %zu items; medians of 25 rounds:\n", items);
    std::printf("  copy under the store's lock  %8.2f ms\n", median_ms(collect));
    std::printf("  read thumbnail files         %8.2f ms\n", median_ms(thumbnails));
    std::printf("  owner-drawn menu with images %8.2f ms\n", median_ms(build));
    std::printf("  total                        %8.2f ms\n", median_ms(total));
    std::filesystem::remove_all(dir);
    return 0;
}
