// Start-up's reading of history.toml with a realistic history
// (bench/store/realistic_history.hpp) of 10,000 or 30,000 entries, step by
// step: reading the file, reading its entries into the history as the store
// holds it, and making the capture's pieces of its text. Start-up does
// each step once, in a fresh process, where all the memory it touches is
// new: so each step is timed once per process (cold), then repeated (warm).
// A plain program for both builds:
//
//   build/bench/bench/store/history_load_bench [entries]
//   cmake --preset windows -B build/windows-bench -DTAVIN_BENCHMARKS=ON
//   cmake --build build/windows-bench --target history_load_bench
//   (root=$PWD; source scripts/wine-env.sh; wine build/windows-bench/bench/store/history_load_bench.exe [entries])
//
// Under valgrind --tool=callgrind (native build) the instruction counts of
// the steps do not depend on the machine's load.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/history_index_pieces.hpp"
#include "store/index_text.hpp"
#include "store/realistic_history.hpp"
#ifdef _WIN32
#include "store/data_files.hpp"
#endif

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double ms_since(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

std::string read_text(const fs::path& path) {
#ifdef _WIN32
    auto text = store::read_file_if_exists(path);
    if (!text || !*text) std::exit(1);
    return std::move(**text);
#else
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string text(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    return text;
#endif
}

struct Steps {
    double read = 0, history = 0, pieces = 0;
    double all() const { return read + history + pieces; }
};

Steps load_once(const fs::path& file) {
    Steps s;
    auto t = Clock::now();
    auto text = std::make_shared<std::string>(read_text(file));
    s.read = ms_since(t);

    t = Clock::now();
    std::vector<std::size_t> starts;
    auto history = store::history_from_text(*text, std::make_shared<const std::vector<store::StoredFormat>>(), &starts);
    if (!history || starts.size() != history->size()) std::exit(2);
    s.history = ms_since(t);

    t = Clock::now();
    const auto pieces = store::HistoryIndexPieces::from_file_text(std::move(text), starts, *history, 0);
    s.pieces = ms_since(t);
    if (pieces.size() != history->size()) std::exit(3);
    return s;
}

void print(const char* what, const Steps& s) {
    std::printf("  %-26s %9.1f %9.1f %9.1f %9.1f\n", what, s.read, s.history, s.pieces, s.all());
}

}  // namespace

int main(int argc, char** argv) {
    // A fresh process for each cold load: the one that made the file has
    // memory in its heap that a start has not.
    if (argc > 2 && std::string_view(argv[1]) == "--load") {
        print("cold (a fresh process)", load_once(argv[2]));
        std::vector<Steps> warm;
        for (int i = 0; i < 5; ++i) warm.push_back(load_once(argv[2]));
        std::sort(warm.begin(), warm.end(), [](const Steps& a, const Steps& b) { return a.all() < b.all(); });
        print("  again (median of 5)", warm[warm.size() / 2]);
        return 0;
    }
    const size_t count = argc > 1 ? static_cast<size_t>(std::atoll(argv[1])) : 30000;
    const fs::path folder = fs::temp_directory_path() / "tavin-history-load-bench";
    fs::create_directories(folder);
    const fs::path file = folder / "history.toml";
    {
        static const bench::Vocabulary words;
        bench::PictureFiles pictures;  // only their names and sizes go in the index
        pictures.picture_size = 800 * 600 * 3 + 40;
        std::vector<store::EntryMeta> metas;
        metas.reserve(count);
        for (size_t n = 0; n < count; ++n) metas.push_back(bench::make_realistic_entry(n, words, pictures, 1.7e9).meta);
        const auto text = store::history_index_text(metas);
        std::ofstream(file, std::ios::binary).write(text->data(), static_cast<std::streamsize>(text->size()));
        std::printf("history.toml of %zu entries, %zu bytes; ms per step\n", count, text->size());
    }
    std::printf("  %-26s %9s %9s %9s %9s\n", "", "read", "history", "pieces", "all");
    std::fflush(stdout);
    std::string command = "\"" + std::string(argv[0]) + "\" --load \"" + file.string() + "\"";
#ifdef _WIN32
    command = "\"" + command + "\"";  // cmd takes the outer quotes off
#endif
    for (int i = 0; i < 3; ++i) {
        if (std::system(command.c_str()) != 0) return 1;
    }
    fs::remove_all(folder);
    return 0;
}
