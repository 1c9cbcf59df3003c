// Search passes over 10,000 history entries through the real search worker
// thread: half of them with a text blob of 1 to 10 KB in a temporary data
// folder, a quarter with their text in memory, a quarter without text (a
// title at most). The time is from sending the request to taking the answer
// on this thread, as the viewer sees it. A Windows program, run by hand
// (under Wine on Linux):
//
//   cmake --preset windows -B build/windows-bench -DTAVIN_BENCHMARKS=ON
//   cmake --build build/windows-bench --target search_bench
//   (root=$PWD; source scripts/wine-env.sh; with_display wine build/windows-bench/bench/viewer/search_bench.exe)
//
// The first pass reads every blob file (the text cache is empty; the files
// themselves were just written, so the system's file cache is warm); later
// passes take the blob texts from the text cache.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "store/blob_files.hpp"
#include "store/store.hpp"
#include "tools/case_mapping.hpp"
#include "viewer/search_thread.hpp"
#include "win/random.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kEntries = 10000;

const char16_t* const kWords[] = {u"clipboard", u"history", u"report", u"meeting", u"budget", u"会議",
                                  u"資料",      u"予定",    u"invoice", u"Straße", u"ΟΔΟΣ",   u"draft",
                                  u"summary",   u"table",   u"値段",    u"memo"};

std::u16string random_text(std::mt19937& rng, size_t bytes) {
    std::u16string text;
    while (text.size() * 2 < bytes) {
        text += kWords[rng() % std::size(kWords)];
        text += rng() % 12 == 0 ? u"\r\n" : u" ";
    }
    text.resize(bytes / 2);
    return text;
}

std::vector<uint8_t> unicode_text(const std::u16string& text) {
    std::vector<uint8_t> out;
    for (char16_t u : text) {
        out.push_back(static_cast<uint8_t>(u));
        out.push_back(static_cast<uint8_t>(u >> 8));
    }
    out.insert(out.end(), {0, 0});
    return out;
}

size_t working_set() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
    return counters.WorkingSetSize;
}

}  // namespace

int wmain() {
    std::mt19937 rng(21);
    const auto folder = std::filesystem::temp_directory_path() / ("tavin-search-bench-" + std::to_string(::GetCurrentProcessId()));
    std::filesystem::create_directories(folder / "blobs");

    std::deque<store::HistoryEntry> history;
    std::vector<search::SearchCandidate> candidates;
    uint64_t blob_bytes = 0, memory_bytes = 0;
    for (int i = 0; i < kEntries; ++i) {
        store::HistoryEntry entry;
        entry.meta.id = store::EntryId{};
        for (int b = 0; b < 16; ++b) entry.meta.id.bytes[static_cast<size_t>(b)] = static_cast<uint8_t>(rng());
        search::SearchCandidate candidate{std::nullopt, search::NoText{}, entry.meta.id};
        if (i % 2 == 0) candidate.title = "title of entry " + std::to_string(i);
        const auto text = unicode_text(random_text(rng, 1024 + rng() % (9 * 1024)));
        if (i % 4 < 2) {
            const std::string name = entry.meta.id.text() + "_0.bin";
            if (!store::write_blob(folder, name, text)) {
                std::fprintf(stderr, "cannot write %s\n", name.c_str());
                return 1;
            }
            blob_bytes += text.size();
            candidate.text = search::BlobText{name};
        } else if (i % 4 == 2) {
            memory_bytes += text.size();
            entry.data = std::make_shared<const std::vector<store::StoredFormat>>(
                std::vector<store::StoredFormat>{{"CF_UNICODETEXT", text, 13}});
            candidate.text = search::InMemoryText{};
        }
        history.push_back(std::move(entry));
        candidates.push_back(std::move(candidate));
    }
    auto shared = std::make_shared<store::Store>(folder, config::make_shared_config({}), std::move(history),
                                                 store::PinnedList{}, true);
    auto worker = search::start_search_worker(shared, [] {});
    if (!worker) {
        std::fprintf(stderr, "cannot start the search worker\n");
        return 1;
    }
    std::printf("%d entries: %d text blobs (%.1f MB), %d texts in memory (%.1f MB)\n", kEntries, kEntries / 2,
                blob_bytes / 1e6, kEntries / 4, memory_bytes / 1e6);

    uint64_t generation = 0;
    const auto pass = [&](const char* typed) {
        const auto start = Clock::now();
        worker->channels.requests.send(search::Search{text::to_lower_utf8(typed), candidates, ++generation});
        auto result = worker->channels.results.recv();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        return std::pair{ms, result ? result->ids.size() : 0};
    };

    const size_t before = working_set();
    const auto [cold_ms, cold_hits] = pass("meeting");
    std::printf("first pass (empty text cache), \"meeting\": %8.2f ms, %zu matches\n", cold_ms, cold_hits);
    std::printf("working set grew by %.1f MB with the text cache\n", (working_set() - before) / 1e6);

    const char* const typing[] = {"b", "bu", "bud", "budg", "budge", "budget", "ο", "οδ", "οδο", "οδοσ",
                                  "ΟΔΟΣ", "会", "会議", "nothing-matches", "straße", "summary table"};
    std::vector<double> later;
    for (int round = 0; round < 5; ++round) {
        for (const char* typed : typing) {
            const auto [ms, hits] = pass(typed);
            later.push_back(ms);
            if (round == 0) std::printf("  \"%s\": %8.2f ms, %zu matches\n", typed, ms, hits);
        }
    }
    std::sort(later.begin(), later.end());
    std::printf("later passes (%zu): median %.2f ms, 90th percentile %.2f ms, slowest %.2f ms\n", later.size(),
                later[later.size() / 2], later[later.size() * 9 / 10], later.back());

    worker->channels.requests.send(search::ClearTextCache{});
    const auto [again_ms, again_hits] = pass("meeting");
    std::printf("after clearing the text cache, \"meeting\": %8.2f ms, %zu matches\n", again_ms, again_hits);

    // What the first pass costs in opening and reading files alone.
    const auto open = search::blob_file_opener(folder);
    const auto start = Clock::now();
    size_t read = 0;
    for (const auto& candidate : candidates) {
        if (const auto* blob = std::get_if<search::BlobText>(&candidate.text)) {
            auto file = open(blob->blob);
            const auto length = file ? file->length() : std::nullopt;
            const auto bytes = length ? file->read(static_cast<size_t>(*length)) : std::nullopt;
            read += bytes ? bytes->size() : 0;
        }
    }
    std::printf("opening and reading the blob files alone: %8.2f ms (%.1f MB)\n",
                std::chrono::duration<double, std::milli>(Clock::now() - start).count(), read / 1e6);

    worker->channels = {};
    worker->thread.join();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
