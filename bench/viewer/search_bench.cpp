// Search as the history grows, two ways.
//
// `search_bench typed [runs [entries...]] [-- TAVIN.exe...]`: from the user's side, keys typed into the
// search box of a running TAVIN.exe (this build and the others given, in turns) with 10,000 and 30,000 entries, done when
// the list shows its rows painted (typed_search.cpp): the first key right
// after start, the first key 60 s after start, later keys, and keys after 20
// new captures, as medians and 90th percentiles over the runs (3 by
// default), with the machine's load. These are the figures that count.
//
// `search_bench past [runs [entries...]]`: from the user's side too, the
// first key right after start whose matches all lie past the entries'
// previews, over histories of long texts only (1,000, 3,000, 10,000 and
// 30,000 entries by default): its whole answer against reading, on the
// search's two threads and in the same run, the texts it read (told by the
// file system's marks of each file's first reading).
//
// `search_bench first [runs [entries...]] [-- TAVIN.exe...]`: the first key
// right after start only, its first rows and its whole answer, for this
// build and the other builds given, in turns on the same folders (10,000
// and 30,000 entries by default).
//
// `search_bench shown [runs [entries...]] [-- TAVIN.exe...]`: the first key
// after the viewer was hidden and shown again (every text read ahead before
// the hide, as the file system's marks tell), beside the first key right
// after start, for this build and the other builds given, in turns on the
// same folders of long texts (10,000 and 30,000 entries by default).
//
// `search_bench ahead [runs [entries...]]`: how long after start the
// running TAVIN.exe has read every text ahead (told by the file system's
// marks of each file's first reading).
//
// `search_bench nodes [runs [entries...]] [-- TAVIN.exe...]`: nodes chosen
// in the tree of a running TAVIN.exe and its search emptied, as the
// user-interface thread pays for them, for this build and the other builds
// given, in turns (node_choice.cpp). `search_bench copies [entries...]`: the
// committed memory that the idle viewer's copies for the first key hold.
//
// `search_bench [words]`: inside one process, without a window: histories
// of 30, 1,000, 10,000 and 30,000 realistic entries
// (bench/store/realistic_history.hpp) in a temporary data folder, searched
// through the real search worker thread and blob files.
// Each keystroke is timed as the viewer spends it, from the store to the
// rows: the look at the store under its data lock with the search's
// candidates, the request, the worker's pass, and the answer's rows (the
// list control's own drawing is not part of it). The worker's share (from
// sending the request to taking the answer) is shown apart. A Windows
// program, run by hand (under Wine on Linux):
//
//   cmake --preset windows -B build/windows-bench -DTAVIN_BENCHMARKS=ON
//   cmake --build build/windows-bench --target search_bench TAVIN
//   (root=$PWD; source scripts/wine-env.sh; with_display wine build/windows-bench/bench/viewer/search_bench.exe typed)
//
// For each size: the first keystroke right after start-up, before the worker
// has read any text (its first rows and its complete rows); the first keystroke once it has (the
// worker left idle for a while); then words typed key by key: every keystroke
// after the first of a word (median, 90th percentile, slowest, and the worker's
// median); and the first keystroke after the viewer was hidden and shown
// again. Ratios are against the 30-entry history.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "store/index_files.hpp"
#include "store/realistic_folder.hpp"
#include "store/store.hpp"
#include "tools/case_mapping.hpp"
#include "utf/utf8.hpp"
#include "utf/wide.hpp"
#include "viewer/search_rows.hpp"
#include "viewer_search/search_thread.hpp"
#include "viewer/store_view.hpp"
#include "runtime/machine_load.hpp"
#include "node_choice.hpp"
#include "text_reading.hpp"
#include "typed_search.hpp"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double ms_since(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

size_t working_set() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
    return counters.WorkingSetSize;
}

std::string utf8(const std::u16string& text) { return utf::narrow(std::wstring(text.begin(), text.end())); }

// The prefixes of a word, one per keystroke (by code point).
std::vector<std::string> keystrokes(const std::string& word) {
    std::vector<std::string> typed;
    for (size_t pos = 0; pos < word.size();) {
        (void)utf::decode_utf8(word, pos);
        typed.push_back(word.substr(0, pos));
    }
    return typed;
}

struct Keystroke {
    double total_ms, first_ms, worker_ms;  // to the complete rows, to the first rows
    size_t rows;
};

class Viewer {
public:
    Viewer(std::shared_ptr<store::Store> store, search::SearchWorker& worker) : store_(std::move(store)), worker_(worker) {}

    // As the viewer does it: the entries are looked at again only when the
    // store changed, and an answer given before every text was read is
    // shown, then completed.
    Keystroke type(const std::string& text) {
        const auto start = Clock::now();
        viewer::ViewRequest request{config::HistoryGroupingConfig{}, text::to_lower_utf8(text),
                                    viewer::NodeKey::history_root()};
        if (list_) request.held = list_->scope;
        viewer::StoreView view;
        {
            auto data = store_->lock_data();
            view = viewer::look_at_store(**data, request);
        }
        if (view.search_sources) list_ = viewer::make_search_list(std::move(*view.search_sources), *view.search);
        const auto sent = Clock::now();
        worker_.channels.requests.send(search::Search{request.search_text, list_->candidates, ++generation_});
        std::optional<double> first_ms;
        for (;;) {
            auto result = worker_.channels.results.recv();
            if (!result) std::exit(1);
            if (result->generation != generation_) continue;
            const double worker_ms = ms_since(sent);
            const auto rows = viewer::search_result_rows(list_->sources, result->ids);
            if (!first_ms) first_ms = ms_since(start);
            if (result->complete) return {ms_since(start), *first_ms, worker_ms, rows.size()};
        }
    }

    void hide() { worker_.channels.requests.send(search::ClearTextCache{}); }

private:
    std::shared_ptr<store::Store> store_;
    search::SearchWorker& worker_;
    uint64_t generation_ = 0;
    std::optional<viewer::SearchList> list_;
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

struct Figures {
    double cold_rows, cold_first, warm_first, later_median, later_p90, later_max, worker_median, worker_p90, shown_again;
    double memory_mb;
};

Figures run_size(size_t entries, bool print_words) {
    const fs::path folder = fs::temp_directory_path() / ("tavin-search-bench-" + std::to_string(::GetCurrentProcessId()) +
                                                        "-" + std::to_string(entries));
    bench::RealisticFolderFacts facts;
    bench::write_realistic_folder(folder, entries, "", &facts);
    auto metas = store::load_history_index(folder);
    std::deque<store::HistoryEntry> history;
    for (auto& meta : *metas) history.push_back(store::HistoryEntry{std::move(meta)});
    auto shared = std::make_shared<store::Store>(folder, config::make_shared_config({}), std::move(history),
                                                 store::PinnedList{}, true);
    std::printf("%zu entries: %llu texts (%.1f MB in their files), %llu pictures, %llu file lists\n", entries,
                static_cast<unsigned long long>(facts.text_entries), facts.text_bytes / 1e6,
                static_cast<unsigned long long>(facts.pictures), static_cast<unsigned long long>(facts.file_lists));

    const size_t memory_before = working_set();
    auto worker = search::start_search_worker(shared, [] {});
    if (!worker) std::exit(1);
    Viewer viewer(shared, *worker);
    Figures f{};

    static const bench::Vocabulary words;
    // Words of several frequencies, a Japanese one, and one found nowhere.
    const std::string queries[] = {utf8(words.word(3)),    utf8(words.word(150)), utf8(words.word(2400)),
                                   utf8(words.word(9001)), utf8(words.word(18000)), "zzqx"};

    const auto cold = viewer.type(queries[1].substr(0, 1));
    f.cold_rows = cold.first_ms;
    f.cold_first = cold.total_ms;
    std::this_thread::sleep_for(std::chrono::seconds(entries >= 10000 ? 25 : 6));  // the background read
    f.warm_first = viewer.type(queries[2].substr(0, 1)).total_ms;

    std::vector<double> later, worker_ms;
    for (int round = 0; round < 3; ++round) {
        for (const auto& query : queries) {
            const auto typed = keystrokes(query);
            for (size_t k = 0; k < typed.size(); ++k) {
                const auto key = viewer.type(typed[k]);
                if (k > 0) {
                    later.push_back(key.total_ms);
                    worker_ms.push_back(key.worker_ms);
                }
                if (round == 0 && print_words)
                    std::printf("    \"%s\": %8.2f ms (worker %8.2f ms), %zu rows\n", typed[k].c_str(), key.total_ms,
                                key.worker_ms, key.rows);
            }
        }
    }
    f.later_median = percentile(later, 0.5);
    f.later_p90 = percentile(later, 0.9);
    f.later_max = percentile(later, 1.0);
    f.worker_median = percentile(worker_ms, 0.5);
    f.worker_p90 = percentile(worker_ms, 0.9);
    f.memory_mb = (static_cast<double>(working_set()) - static_cast<double>(memory_before)) / 1e6;

    viewer.hide();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    f.shown_again = viewer.type(queries[3].substr(0, 1)).total_ms;

    worker->channels = {};
    worker->thread.join();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return f;
}

// The worker alone, without a window: the first key whose matches lie past
// the previews, sent as the worker starts (nothing read yet), against
// reading every text on its two threads, in the same run.
void past_the_previews_in_process(size_t entries) {
    const fs::path folder = fs::temp_directory_path() / ("tavin-search-past-" + std::to_string(::GetCurrentProcessId()) +
                                                        "-" + std::to_string(entries));
    bench::write_realistic_folder(folder, entries, "", nullptr, bench::FolderEntries::LongTexts);
    auto metas = store::load_history_index(folder);
    std::vector<fs::path> texts;
    std::deque<store::HistoryEntry> history;
    for (auto& meta : *metas) {
        if (const auto* blob = search::text_blob_of(meta)) texts.push_back(folder / "blobs" / utf::widen(*blob));
        history.push_back(store::HistoryEntry{std::move(meta)});
    }
    auto shared = std::make_shared<store::Store>(folder, config::make_shared_config({}), std::move(history),
                                                 store::PinnedList{}, true);
    auto worker = search::start_search_worker(shared, [] {});
    if (!worker) std::exit(1);
    Viewer viewer(shared, *worker);
    const auto key = viewer.type(utf8(std::u16string(1, bench::kPastThePreviews)));
    worker->channels = {};
    worker->thread.join();
    const auto reading = bench::read_text_files(texts, 2);
    std::printf("%8zu entries: the worker's first answer %6.0f ms, whole answer %8.0f ms (%zu rows), reading all %zu "
                "texts on 2 threads %8.0f ms: %.2fx (load %s)\n",
                entries, key.first_ms, key.total_ms, key.rows, texts.size(), reading.wall_ms,
                key.total_ms / reading.wall_ms, bench::machine_load().c_str());
    std::fflush(stdout);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

// What follows a mode's name: `[runs [entries...]] [-- other TAVIN.exe...]`.
struct ModeArgs {
    int runs = 3;
    std::vector<size_t> sizes;
    std::vector<fs::path> others;
};

ModeArgs mode_args(int argc, wchar_t** argv, std::vector<size_t> default_sizes) {
    ModeArgs args;
    bool other = false;
    for (int i = 2; i < argc; ++i) {
        if (std::wstring_view(argv[i]) == L"--") other = true;
        else if (other) args.others.emplace_back(argv[i]);
        else if (i == 2) args.runs = std::max(1, _wtoi(argv[i]));
        else args.sizes.push_back(static_cast<size_t>(std::max(1, _wtoi(argv[i]))));
    }
    if (args.sizes.empty()) args.sizes = std::move(default_sizes);
    return args;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring_view mode = argc > 1 ? argv[1] : L"";
    if (mode == L"typed") {
        const auto args = mode_args(argc, argv, {10000, 30000});
        return bench::typed_search(args.sizes.data(), args.sizes.size(), args.runs, args.others) ? 0 : 1;
    }
    if (mode == L"first") {
        const auto args = mode_args(argc, argv, {10000, 30000});
        return bench::first_key_in_turns(args.sizes.data(), args.sizes.size(), args.runs, args.others) ? 0 : 1;
    }
    if (mode == L"shown") {
        const auto args = mode_args(argc, argv, {10000, 30000});
        return bench::first_key_after_show(args.sizes.data(), args.sizes.size(), args.runs, args.others) ? 0 : 1;
    }
    if (mode == L"nodes") {
        const auto args = mode_args(argc, argv, {10000, 30000});
        return bench::node_choice(args.sizes.data(), args.sizes.size(), args.runs, args.others) ? 0 : 1;
    }
    if (mode == L"copies") {
        std::vector<size_t> sizes;
        for (int i = 2; i < argc; ++i) sizes.push_back(static_cast<size_t>(std::max(1, _wtoi(argv[i]))));
        if (sizes.empty()) sizes = {10000, 30000};
        bench::idle_copies(sizes.data(), sizes.size());
        return 0;
    }
    if (mode == L"ahead") {
        const auto args = mode_args(argc, argv, {10000, 30000});
        return bench::reading_ahead(args.sizes.data(), args.sizes.size(), args.runs) ? 0 : 1;
    }
    if (mode == L"past-worker") {
        for (int i = 2; i < argc; ++i) past_the_previews_in_process(static_cast<size_t>(std::max(1, _wtoi(argv[i]))));
        return 0;
    }
    if (mode == L"past") {
        const auto args = mode_args(argc, argv, {1000, 3000, 10000, 30000});
        return bench::past_the_previews(args.sizes.data(), args.sizes.size(), args.runs) ? 0 : 1;
    }
    const size_t sizes[] = {30, 1000, 10000, 30000};
    std::vector<Figures> all;
    for (const size_t n : sizes) {
        all.push_back(run_size(n, argc > 1));
        std::fflush(stdout);
    }
    const Figures& b = all[0];
    const auto r = [](double v, double base) { return base > 0 ? v / base : 0.0; };
    std::printf("\nkey to rows, ms (x = ratio to 30 entries)\n");
    std::printf("%8s %10s %16s %16s %16s %10s %10s %16s %10s %16s %10s\n", "entries", "rows (cold)", "first (cold)",
                "first (read)",
                "later median", "later p90", "slowest", "worker median", "worker p90", "shown again", "memory MB");
    for (size_t s = 0; s < all.size(); ++s) {
        const Figures& f = all[s];
        std::printf(
            "%8zu %10.1f %8.1f (%5.1fx) %8.1f (%5.1fx) %8.2f (%5.1fx) %10.2f %10.2f %8.2f (%5.1fx) %10.2f %8.1f (%5.1fx) %10.1f\n",
                    sizes[s], f.cold_rows, f.cold_first, r(f.cold_first, b.cold_first), f.warm_first, r(f.warm_first, b.warm_first),
                    f.later_median, r(f.later_median, b.later_median), f.later_p90, f.later_max, f.worker_median,
                    r(f.worker_median, b.worker_median), f.worker_p90, f.shown_again, r(f.shown_again, b.shown_again),
                    f.memory_mb);
    }
    return 0;
}
