// The save of the history at the end, with 30,000 entries: the save alone in
// a fresh process, and a session end and a quit while an operation holds the
// store as the capture of a large picture does, timed from the moment the
// end is asked for to history.toml in place and to the end's return. For builds in turns:
//
//   cmake --preset windows -B build/windows-bench -DTAVIN_BENCHMARKS=ON
//   cmake --build build/windows-bench --target end_save
//   (root=$PWD; source scripts/wine-env.sh; wine_session wine build/windows-bench/bench/app/end_save.exe session)
//
// One line a run: the case, then milliseconds to the save and to the return.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>


#include "app/app.hpp"
#include "app/end_sequence.hpp"
#include "config/config_file.hpp"
#include "store/index_files.hpp"
#include "store/store_open.hpp"
#include "store/realistic_history.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kEntries = 30000;

// A heavy user's history (bench/store/realistic_history.hpp): the index
// records only, the files are not needed for the save.
std::vector<store::EntryMeta> long_history() {
    const bench::Vocabulary words;
    std::vector<store::EntryMeta> entries;
    entries.reserve(kEntries);
    for (size_t n = 0; n < kEntries; ++n)
        entries.push_back(bench::make_realistic_entry(n, words, bench::PictureFiles{}, 1.75e9).meta);
    return entries;
}

uint64_t system_now() {
    FILETIME now{};
    ::GetSystemTimePreciseAsFileTime(&now);
    return (uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime;
}

// Looks for the file every millisecond from now on; the time it first
// appeared (it is renamed into place once written and flushed).
class AppearanceWatch {
public:
    explicit AppearanceWatch(std::filesystem::path path)
        : thread_([this, path = std::move(path)] {
              while (!stop_) {
                  if (std::filesystem::exists(path)) {
                      seen_ = system_now();
                      return;
                  }
                  ::Sleep(1);
              }
          }) {}
    ~AppearanceWatch() { stop(); }
    // Zero when the file never appeared.
    uint64_t stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return seen_;
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> seen_{0};
    std::thread thread_;
};

double ms_between(uint64_t from, uint64_t to) { return to >= from ? static_cast<double>(to - from) / 10000.0 : -1.0; }

std::filesystem::path fresh_folder() {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    auto folder = std::filesystem::path(temp) / (L"tavin-end-save-" + std::to_wstring(::GetCurrentProcessId()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

int save_alone(const std::filesystem::path& folder) {
    const auto entries = long_history();
    const auto started = Clock::now();
    if (!store::save_history_index(folder, entries)) return 1;
    std::printf("save %.0f\n", std::chrono::duration<double, std::milli>(Clock::now() - started).count());
    return 0;
}

int end_with_an_operation_held(const std::filesystem::path& folder, bool session) {
    if (!store::save_history_index(folder, long_history())) return 1;
    config::Config settings;
    settings.history.max = 0;
    auto config = config::make_shared_config(settings);
    auto opened = store::open_store(folder, config);
    if (!opened) return 1;
    auto app = app::make_app(config, config::config_file_path(folder), *opened);
    app::set_notice_sink(*app, app::make_notice_sink([] {}));
    // history.toml must be written anew by the end.
    std::filesystem::remove(folder / "history.toml");

    std::promise<void> release;
    std::promise<void> holding;
    std::thread capture([&, store = app->store] {
        auto op = store::begin_op_with_deletes(store);
        holding.set_value();
        release.get_future().wait();
    });
    holding.get_future().wait();

    AppearanceWatch watch(folder / "history.toml");
    const uint64_t began = system_now();
    if (session) {
        app->session_ending(nullptr);
    } else {
        app::begin_shutdown(*app, nullptr, false);
        app::run_end(*app, app::EndKind::Quit, app::kQuitLimits);
    }
    const uint64_t returned = system_now();
    release.set_value();
    capture.join();
    const uint64_t saved = watch.stop();
    std::printf("%s saved %.0f returned %.0f\n", session ? "session" : "quit", saved ? ms_between(began, saved) : -1.0,
                ms_between(began, returned));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "save";
    const auto folder = fresh_folder();
    int result = 2;
    if (mode == "save") result = save_alone(folder);
    if (mode == "session") result = end_with_an_operation_held(folder, true);
    if (mode == "quit") result = end_with_an_operation_held(folder, false);
    std::fflush(stdout);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}
