// Writing history.toml at 30, 1,000 and 10,000 entries: building its text
// (into a kept buffer, as the save does) and, in the Windows build, the whole
// save into a temporary folder (text, write and flush). A plain program for
// both builds:
//
//   build/bench/bench/store/index_write_bench
//   cmake --preset windows -B build/windows-bench -DTAVIN_BENCHMARKS=ON
//   cmake --build build/windows-bench --target index_write_bench
//   (root=$PWD; source scripts/wine-env.sh; wine build/windows-bench/bench/store/index_write_bench.exe)
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "store/index_text.hpp"
#ifdef _WIN32
#include "store/index_files.hpp"
#endif

namespace {

using Clock = std::chrono::steady_clock;
using store::EntryMeta;
using store::FormatMeta;

// Entries as captures make them: text copies with a preview (short
// commands, web addresses, Japanese lines, code up to the 200-character
// limit) and their four text formats, and pictures with their thumbnail.
std::vector<EntryMeta> history(std::size_t count) {
    std::mt19937_64 random(20250101);
    const std::string previews[] = {
        "git commit -m \"Fix the build\"",
        "https://example.com/search?q=clipboard+history&lang=ja",
        "会議の資料を送ります。\r\nよろしくお願いします。\r\n\r\n山田",
        "C:\\Users\\someone\\Documents\\報告書-2025.docx",
        "for (const auto& entry : entries) {\r\n    if (entry.id == wanted) return entry;\r\n}\r\nreturn std::nullopt;"
        "\r\n// the entry was not found in the history\r\nthrow std::runtime_error(\"no such entry\");\r\n\t}",
        "東京都千代田区丸の内一丁目　株式会社テスト　営業部　第二課　担当：佐藤　電話：03-1234-5678",
    };
    std::vector<EntryMeta> entries;
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        EntryMeta e;
        for (auto& b : e.id.bytes) b = static_cast<std::uint8_t>(random());
        e.id.bytes[6] = (e.id.bytes[6] & 0x0F) | 0x40;
        e.id.bytes[8] = (e.id.bytes[8] & 0x3F) | 0x80;
        e.modified = 1.75e9 + static_cast<double>(i) * 61.123456789;
        e.hash = random();
        const std::string id = e.id.text();
        if (i % 5 == 4) {
            e.formats = {{"CF_DIB", 8, id + "_0.webp", 8294440, id + "_0.thumb.webp"}};
        } else {
            if (i % 11 == 0) e.title = fmt::format("メモ {}", i);
            e.preview = previews[i % std::size(previews)];
            const std::uint64_t size = 2 + random() % 4000;
            e.formats = {{"CF_UNICODETEXT", 13, id + "_0.bin", size, std::nullopt},
                         {"CF_LOCALE", 16, id + "_1.bin", 4, std::nullopt},
                         {"CF_TEXT", 1, id + "_2.bin", size / 2, std::nullopt},
                         {"CF_OEMTEXT", 7, id + "_3.bin", size / 2, std::nullopt}};
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Timing {
    double cpu_ms;   // the thread's processor time per run, over all runs
    double wall_ms;  // the median run by the clock
};

// Processor time is what other load on the machine disturbs least; it is
// taken over all runs together, since it may be counted in steps of 10 ms.
template <typename Step>
Timing timed(int runs, Step step) {
    std::vector<double> times;
    const double cpu_start = thread_cpu_ms();
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        step();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    const double cpu = (thread_cpu_ms() - cpu_start) / runs;
    std::sort(times.begin(), times.end());
    return {cpu, times[times.size() / 2]};
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 21;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
    }
#ifdef _WIN32
    const auto folder = std::filesystem::temp_directory_path() / "tavin-index-write-bench";
    std::filesystem::create_directories(folder);
#endif
    std::printf("Milliseconds per run over %d runs: processor time of the thread, and (in brackets) the median\n"
                "by the clock, which for the save includes waiting for the disk\n\n", runs);
    std::printf("%8s %10s %18s %18s\n", "entries", "bytes", "text", "save");
    for (const std::size_t count : {std::size_t{30}, std::size_t{1000}, std::size_t{10000}}) {
        const auto entries = history(count);
        const std::size_t bytes = store::history_index_text(entries)->size();
        // Into a buffer kept from run to run, as the save keeps its own.
        std::string buffer;
        const Timing direct = timed(runs, [&] {
            buffer.clear();
            store::append_history_index_text(buffer, entries);
        });
        Timing save{0, 0};
#ifdef _WIN32
        save = timed(runs, [&] {
            if (!store::save_history_index(folder, entries)) std::exit(1);
        });
#endif
        std::printf("%8zu %10zu %8.2f (%7.2f) %8.2f (%7.2f)\n", count, bytes, direct.cpu_ms, direct.wall_ms,
                    save.cpu_ms, save.wall_ms);
    }
#ifdef _WIN32
    std::filesystem::remove_all(folder);
#else
    std::printf("\n(the save is measured in the Windows build)\n");
#endif
}
