// The save of the history at the end: the save alone in a fresh process, a
// session end timed from its start to history.toml in place and to the
// handler's return, and a quit, given as the tray's 終了 gives it and then
// run as the program runs it after its loop, in a process of its own, timed
// from the command to history.toml in place and to the process gone;
// with 30,000 entries or any other count, while an operation holds the store
// as the capture of a large picture does, or as the restore at start-up does
// while it waits for the clipboard. For builds in turns:
//
//   cmake --preset windows -B build/windows-bench -DTAVIN_BENCHMARKS=ON
//   cmake --build build/windows-bench --target end_save
//   (root=$PWD; source scripts/wine-env.sh; wine_session wine build/windows-bench/bench/app/end_save.exe session 30 restore)
//
// Modes save, session and quit; then the entries (30000) and capture or
// restore. One line a run: the case, then milliseconds to the save and to
// the return (session) or to the process gone (quit); then, by the
// program's own clock, from the end of the waits to the save's end.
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
#include "clipboard/clipboard_guard.hpp"
#include "clipboard/clipboard_window.hpp"
#include "clipboard/restore.hpp"
#include "store/index_files.hpp"
#include "store/store_open.hpp"
#include "store/realistic_history.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// A heavy user's history (bench/store/realistic_history.hpp): the index
// records only, the files are not needed for the save; the newest is a text
// kept with its file, for the restore at start-up to load.
std::vector<store::EntryMeta> long_history(const std::filesystem::path& folder, size_t count) {
    const bench::Vocabulary words;
    std::vector<store::EntryMeta> entries;
    entries.reserve(count);
    bench::MadeEntry newest;
    newest.meta.id = bench::history_entry_id(0);
    newest.meta.modified = 1.75e9;
    bench::make_text_entry(newest, u"newest");
    std::filesystem::create_directories(folder / "blobs");
    for (const auto& [name, bytes] : newest.files) {
        std::FILE* file = _wfopen((folder / "blobs" / name).c_str(), L"wb");
        if (!file) continue;
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    entries.push_back(newest.meta);
    for (size_t n = 1; n < count; ++n)
        entries.push_back(bench::make_realistic_entry(n, words, bench::PictureFiles{}, 1.75e9).meta);
    return entries;
}

uint64_t system_now() {
    FILETIME now{};
    ::GetSystemTimePreciseAsFileTime(&now);
    return (uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime;
}

// Looks at the file every millisecond from now on; the time a new one first
// stood in its place (it is renamed into place once written and flushed).
// A small file written in the last moment before the watch stops may be
// missed: then the time the file system gave its writing stands instead.
class AppearanceWatch {
public:
    explicit AppearanceWatch(std::filesystem::path path)
        : path_(std::move(path)), before_(written_at(path_)), thread_([this] {
              while (!stop_) {
                  if (written_at(path_) != before_) {
                      seen_ = system_now();
                      return;
                  }
                  ::Sleep(1);
              }
          }) {}
    ~AppearanceWatch() { stop(); }
    // Zero when no new file appeared.
    uint64_t stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (!seen_ && written_at(path_) != before_) seen_ = written_at(path_);
        return seen_;
    }

private:
    static uint64_t written_at(const std::filesystem::path& path) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
        return (uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime;
    }

    std::filesystem::path path_;
    uint64_t before_;
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> seen_{0};
    std::thread thread_;
};

// By the program's own clock, in milliseconds: from the end of the waits to
// the save's end (the save alone when an operation held the store until
// then).
double after_the_waits(const app::App& app) {
    const auto& end = app.ending;
    if (!end.waits_until || !end.saved_at) return -1.0;
    return std::chrono::duration<double, std::milli>(*end.saved_at - *end.waits_until).count();
}

double ms_between(uint64_t from, uint64_t to) { return to >= from ? static_cast<double>(to - from) / 10000.0 : -1.0; }

std::filesystem::path fresh_folder() {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    auto folder = std::filesystem::path(temp) / (L"tavin-end-save-" + std::to_wstring(::GetCurrentProcessId()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

int save_alone(const std::filesystem::path& folder, size_t count) {
    const auto entries = long_history(folder, count);
    const auto started = Clock::now();
    if (!store::save_history_index(folder, entries)) return 1;
    std::printf("save %zu %.0f\n", count, std::chrono::duration<double, std::milli>(Clock::now() - started).count());
    return 0;
}

// What holds a store operation when the end comes: the capture of a large
// picture, which holds one while it encodes, or the restore at start-up,
// which holds one while it waits for the clipboard (here kept open by
// another thread of this process, as the capture of a copy never rendered
// keeps it).
class HeldOperation {
public:
    HeldOperation(const std::string& kind, const std::shared_ptr<store::Store>& store) {
        if (kind == "restore") {
            std::promise<void> opened;
            auto clipboard_open = opened.get_future();
            holder_ = std::thread([this, opened = std::move(opened)]() mutable {
                auto guard = clipboard::open_clipboard(nullptr);
                opened.set_value();
                release_.get_future().wait();
            });
            clipboard_open.wait();
            window_ = std::make_shared<clipboard::ClipboardWindow>();
            // It waits for the clipboard for good: nothing to join.
            std::thread([store, window = window_] { clipboard::restore_at_startup(store, *window); }).detach();
            // Long enough to load the newest entry and wait for the clipboard.
            ::Sleep(500);
        } else {
            std::promise<void> holding;
            auto held = holding.get_future();
            holder_ = std::thread([this, store, holding = std::move(holding)]() mutable {
                auto op = store::begin_op_with_deletes(store);
                holding.set_value();
                release_.get_future().wait();
            });
            held.wait();
        }
    }
    ~HeldOperation() { release(); }
    void release() {
        if (!holder_.joinable()) return;
        release_.set_value();
        holder_.join();
    }

private:
    std::promise<void> release_;
    std::thread holder_;
    std::shared_ptr<clipboard::ClipboardWindow> window_;
};

std::shared_ptr<app::App> app_with_history(const std::filesystem::path& folder, size_t count) {
    if (!store::save_history_index(folder, long_history(folder, count))) return nullptr;
    config::Config settings;
    settings.history.max = 0;
    auto config = config::make_shared_config(settings);
    auto opened = store::open_store(folder, config);
    if (!opened) return nullptr;
    auto app = app::make_app(config, config::config_file_path(folder), *opened);
    app::set_notice_sink(*app, app::make_notice_sink([] {}));
    return app;
}

// One end of a program whose history has `count` entries, with the
// operation `hold` holding the store meanwhile; `report` gets the system
// times when it began, when history.toml was in place (0: never) and when
// the end returned, and the App. The process then ends as the program's does, the
// restore's thread still waiting; with `tidy`, once the operation is let go
// and the folder removed (no parent process removes it).
template <typename End, typename Report>
int held_end(const std::filesystem::path& folder, size_t count, const std::string& hold, bool tidy, End end,
             Report report) {
    const auto app = app_with_history(folder, count);
    if (!app) return 1;
    HeldOperation held(hold, app->store);
    AppearanceWatch watch(folder / "history.toml");
    const uint64_t began = system_now();
    end(*app);
    const uint64_t returned = system_now();
    const uint64_t saved = watch.stop();
    report(began, saved, returned, *app);
    std::fflush(stdout);
    if (tidy) {
        held.release();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    ::ExitProcess(0);
}

int session_end(const std::filesystem::path& folder, size_t count, const std::string& hold) {
    return held_end(
        folder, count, hold, true, [](app::App& app) { app.session_ending(nullptr); },
        [&](uint64_t began, uint64_t saved, uint64_t returned, const app::App& app) {
            std::printf("session %zu %s saved %.0f returned %.0f after-waits %.0f\n", count, hold.c_str(),
                        saved ? ms_between(began, saved) : -1.0, ms_between(began, returned), after_the_waits(app));
        });
}

// The quit as the tray's 終了 gives it and the program runs it after its
// message loop, in a process of its own that ends as the program's does; it
// prints when it began and when history.toml was in place, as system times,
// and the save's steps.
int quit_in_child(const std::filesystem::path& folder, size_t count, const std::string& hold) {
    return held_end(
        folder, count, hold, false,
        [](app::App& app) {
            app::quit_on_command(app, nullptr);
            app::finish_shutdown(app, nullptr);
        },
        [](uint64_t began, uint64_t saved, uint64_t, const app::App& app) {
            std::printf("%llu %llu %.0f\n", static_cast<unsigned long long>(began),
                        static_cast<unsigned long long>(saved), after_the_waits(app));
        });
}

// The quit's child run and timed from here, to the moment it has gone.
int quit(const std::filesystem::path& folder, size_t count, const std::string& hold) {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!::CreatePipe(&read_end, &write_end, &inherit, 0)) return 1;
    ::SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    wchar_t exe[MAX_PATH];
    ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(exe) + L"\" quit-child " + std::to_wstring(count) + L" " +
                           std::wstring(hold.begin(), hold.end()) + L" \"" + folder.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write_end;
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child{};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child))
        return 1;
    ::CloseHandle(write_end);
    ::WaitForSingleObject(child.hProcess, INFINITE);
    const uint64_t gone = system_now();
    std::string out;
    char buffer[256];
    DWORD got = 0;
    while (::ReadFile(read_end, buffer, sizeof(buffer), &got, nullptr) && got) out.append(buffer, got);
    ::CloseHandle(read_end);
    ::CloseHandle(child.hThread);
    ::CloseHandle(child.hProcess);
    unsigned long long began = 0;
    unsigned long long saved = 0;
    double after_waits = 0;
    if (std::sscanf(out.c_str(), "%llu %llu %lf", &began, &saved, &after_waits) != 3) return 1;
    std::printf("quit %zu %s saved %.0f gone %.0f after-waits %.0f\n", count, hold.c_str(),
                saved ? ms_between(began, saved) : -1.0, ms_between(began, gone), after_waits);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "save";
    const size_t count = argc > 2 ? std::stoul(argv[2]) : 30000;
    const std::string hold = argc > 3 ? argv[3] : "capture";
    if (mode == "quit-child" && argc > 4) return quit_in_child(argv[4], count, hold);
    const auto folder = fresh_folder();
    int result = 2;
    if (mode == "save") result = save_alone(folder, count);
    if (mode == "session") result = session_end(folder, count, hold);
    if (mode == "quit") result = quit(folder, count, hold);
    std::fflush(stdout);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}
