// What a run of copies of texts of one length adds to TAVIN.exe's private
// memory, by the texts' length. With `[history] max = 0` no entry leaves, so
// the search keeps every text it reads: a text longer than the preview that
// history.toml keeps (200 characters) is read from its file, one shorter is
// taken whole from its preview. Each must hold about its own bytes: 1,000
// copies of 300-character texts may add at most 2 MB more than 1,000 copies
// of 100-character texts. Each run starts a build's TAVIN.exe on a fresh
// data folder, reads its memory at rest after start-up, copies the texts one
// after the other (each waited for until it is the list's first row), and
// reads its memory again at rest once the search has read the last texts
// (it reads after a second without a request). The builds given (paths of
// TAVIN.exe; the one built beside this program when none) run in turns, each
// length in turn, round after round. With `max N` the history keeps N
// entries instead: what texts of entries gone still hold through a long run.
// A Windows program, run by hand (under Wine on Linux):
//
//   cmake --preset windows -DTAVIN_BENCHMARKS=ON
//   cmake --build --preset windows --target copy_memory TAVIN
//   (root=$PWD; source scripts/wine-env.sh; with_display wine build/windows/bench/app/copy_memory.exe
//     [copies N] [rounds N] [max N] [lengths A,B,...] [TAVIN.exe ...])
//
// Defaults: 1,000 copies, 1 round, max 0, lengths 100 and 300. The memory is
// the committed private memory (the process's committed private regions, as
// VirtualQueryEx tells them), beside GetProcessMemoryInfo's private bytes
// and working set, which under Wine count only the pages touched.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/data_folders.hpp"
#include "app/process_memory.hpp"
#include "runtime/clipboard_writes.hpp"
#include "runtime/machine_load.hpp"
#include "runtime/running_tavin.hpp"
#include "win/atomic_write.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = bench::RunningTavin::Clock;

constexpr DWORD kAtRestMs = 5000;  // past the search's second without a request, and its reading

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "copy memory: %s\n", what.c_str());
    std::exit(1);
}

struct Options {
    int copies = 1000;
    int rounds = 1;
    int max = 0;
    std::vector<int> lengths{100, 300};
    std::vector<fs::path> builds;
};

Options read_options(int argc, char** argv) {
    Options o;
    const auto number = [&](int& i) {
        if (i + 1 >= argc || std::atoi(argv[i + 1]) < 0) fail("a number must follow " + std::string(argv[i]));
        return std::atoi(argv[++i]);
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "copies") o.copies = number(i);
        else if (arg == "rounds") o.rounds = number(i);
        else if (arg == "max") o.max = number(i);
        else if (arg == "lengths" && i + 1 < argc) {
            o.lengths.clear();
            for (const char* at = argv[++i]; *at;) {
                char* end = nullptr;
                o.lengths.push_back(static_cast<int>(std::strtol(at, &end, 10)));
                if (end == at || o.lengths.back() < 12) fail("lengths are numbers of 12 or more, joined by commas");
                at = *end == ',' ? end + 1 : end;
            }
        } else o.builds.emplace_back(std::string(arg));
    }
    if (o.builds.empty()) o.builds.push_back(app::exe_folder() / ".." / ".." / "bin" / "TAVIN.exe");
    if (o.copies < 1 || o.rounds < 1) fail("at least one copy and one round");
    return o;
}

// The n-th copy's head, which its row begins with: no two are the same.
std::wstring head(int n) {
    wchar_t text[16];
    std::swprintf(text, 16, L"#%07d ", n);
    return text;
}

// `length` characters of words no shortcut holds, Japanese and Latin.
std::u16string text_copy(int n, int length) {
    const std::wstring first = head(n);
    std::u16string text(first.begin(), first.end());
    static constexpr std::u16string_view kWords[] = {u"クリップボードの履歴 ", u"clipboard history ", u"検索の記憶 ",
                                                     u"memory of the search ", u"貼り付け ", u"copied text "};
    for (int w = n; text.size() < static_cast<size_t>(length); ++w) text += kWords[w % std::size(kWords)];
    text.resize(static_cast<size_t>(length));
    return text;
}

struct Reading {
    double committed = 0;  // committed private bytes
    bench::ProcessMemory counters;
};

Reading read_memory(HANDLE process) { return {bench::committed_private(process), bench::process_memory(process)}; }

struct Run {
    Reading start, end;
};

Run run(const fs::path& build, int length, const Options& o) {
    const fs::path folder = fs::temp_directory_path() / "tavin-copy-memory";
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder);
    fs::copy_file(build, folder / "TAVIN.exe");
    const std::string config = std::string(bench::kNoTray) + "\n[history]\nmax = " + std::to_string(o.max) +
                               "\nadd_interval_ms = 20\n";
    if (!win::write_file_atomic(folder / "config.toml", config)) fail("cannot write config.toml");

    Run r;
    {
        bench::RunningTavin tavin(folder / "TAVIN.exe");
        if (!tavin.wait_ready(0, Clock::now() + std::chrono::seconds(60))) fail("TAVIN.exe was not ready");
        ::Sleep(kAtRestMs);
        bench::settle(tavin.viewer());
        r.start = read_memory(tavin.process());
        for (int n = 1; n <= o.copies; ++n) {
            bench::put_text_on_clipboard(text_copy(n, length));
            if (!tavin.wait_first_row(head(n), Clock::now() + std::chrono::seconds(60)))
                fail("copy " + std::to_string(n) + " did not reach the list");
        }
        ::Sleep(kAtRestMs);
        bench::settle(tavin.viewer());
        r.end = read_memory(tavin.process());
        if (!tavin.close()) fail("TAVIN.exe had to be ended by force");
    }
    fs::remove_all(folder, ignored);
    return r;
}

double mb(double bytes) { return bytes / 1e6; }

}  // namespace

int main(int argc, char** argv) {
    const Options o = read_options(argc, argv);
    std::printf("%d copies of texts of each length, history max %d, %d round(s); load %s\n", o.copies, o.max,
                o.rounds, bench::machine_load().c_str());
    std::printf("%-46s %6s %10s %10s %9s %14s %12s\n", "build", "chars", "committed", "growth MB", "kB/copy",
                "private bytes", "working set");
    // The growth of private memory by build and length, summed over rounds.
    std::map<std::pair<size_t, int>, double> growth;
    for (int round = 0; round < o.rounds; ++round) {
        for (size_t b = 0; b < o.builds.size(); ++b) {
            for (const int length : o.lengths) {
                const Run r = run(o.builds[b], length, o);
                const double grown = r.end.committed - r.start.committed;
                growth[{b, length}] += grown;
                std::printf("%-46s %6d %10.1f %+10.2f %+9.2f %+14.2f %+12.2f   load %s\n",
                            o.builds[b].string().c_str(), length, mb(r.end.committed), mb(grown),
                            grown / 1e3 / o.copies, mb(r.end.counters.private_bytes - r.start.counters.private_bytes),
                            mb(r.end.counters.working_set - r.start.counters.working_set),
                            bench::machine_load().c_str());
                std::fflush(stdout);
            }
        }
    }
    std::printf("mean growth of committed private memory over %d round(s), and beyond that of %d-character texts:\n",
                o.rounds, o.lengths.front());
    for (size_t b = 0; b < o.builds.size(); ++b) {
        for (const int length : o.lengths) {
            const double mean = growth[{b, length}] / o.rounds;
            const double beyond = mean - growth[{b, o.lengths.front()}] / o.rounds;
            std::printf("%-46s %6d %+10.2f MB %+10.2f MB\n", o.builds[b].string().c_str(), length, mb(mean),
                        mb(beyond));
        }
    }
    return 0;
}
