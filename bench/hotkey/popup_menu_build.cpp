// The pop-up menu with 1,000 history entries of which 100 are full-HD
// pictures with thumbnails, in a real store in a temporary data folder, with
// the default settings (no grouping) and, beside them, grouped into folders
// (10 plain entries and 99 folders of 10). A Windows program, run by hand
// (under Wine on Linux):
//
//   cmake --preset windows -B build/windows-bench -DTAVIN_BENCHMARKS=ON
//   cmake --build build/windows-bench --target popup_menu_build TAVIN
//   (root=$PWD; source scripts/wine-env.sh; with_display wine build/windows-bench/bench/hotkey/popup_menu_build.exe)
//
// What a person waits for: TAVIN.exe runs on that data folder, notepad is
// in front, the hot key (Alt+C) is pressed as keyboard input, and the time
// until the menu is on the screen is taken; the menu is then closed with
// Escape. The viewer starts hidden and without the tray icon; everything
// else is the default. Then, in this
// process, the steps of building the menu are timed apart: copying the
// content under the store's lock, reading the thumbnail files, and making
// the owner-drawn Windows menu with its decoded thumbnails and icons.
// Medians over 25 rounds.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "images/full_hd_dib.hpp"
#include "hotkey/menu_content.hpp"
#include "hotkey/menu_plan.hpp"
#include "hotkey/menu_thumbnails.hpp"
#include "hotkey/popup_menu_build.hpp"
#include "runtime/data_folder.hpp"
#include "runtime/find_window.hpp"
#include "store/index_files.hpp"
#include "store/new_item.hpp"
#include "store/new_item_write.hpp"
#include "tools/unicode_text.hpp"
#include "win/atomic_write.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 25;

double median_ms(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

config::Config settings_for(bool grouped) {
    config::Config settings;
    if (grouped) settings.history.grouping = {true, 10, 99, 10, "%1-%2"};
    return settings;
}

// Waits up to ten seconds; null when the window did not come.
HWND wait_for_window(DWORD process, const wchar_t* class_name, bool visible_only) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    for (;;) {
        if (HWND w = bench::find_window(process, class_name, visible_only)) return w;
        if (Clock::now() > deadline) return nullptr;
        ::Sleep(1);
    }
}

bool press_hot_key() {
    INPUT keys[4] = {};
    const WORD codes[4] = {VK_MENU, 'C', 'C', VK_MENU};
    for (int i = 0; i < 4; ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = codes[i];
        if (i >= 2) keys[i].ki.dwFlags = KEYEVENTF_KEYUP;
    }
    return ::SendInput(4, keys, sizeof(INPUT)) == 4;
}

// Milliseconds from the hot key to the menu on the screen, per round; empty
// when the program or its menu did not come.
std::vector<double> hot_key_to_menu(const fs::path& dir, bool grouped, HWND editor) {
    const fs::path tavin = app::exe_folder() / ".." / ".." / "bin" / "TAVIN.exe";
    fs::copy_file(tavin, dir / "TAVIN.exe", fs::copy_options::overwrite_existing);
    std::string config = "[general]\nshow_trayicon = false\nstart_hidden = true\n";
    if (grouped) config += "\n[history.grouping]\nenabled = true\n";
    (void)win::write_file_atomic(dir / "config.toml", config);

    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION info{};
    const fs::path exe = dir / "TAVIN.exe";
    std::wstring command = L"\"" + exe.wstring() + L"\"";
    if (!::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &startup,
                          &info)) {
        return {};
    }
    std::vector<double> times;
    HWND viewer = wait_for_window(info.dwProcessId, L"TAVIN_Viewer", false);
    if (viewer && wait_for_window(info.dwProcessId, L"TAVIN_Hotkey", false)) {
        ::Sleep(2000);  // the start-up restore and the first thumbnails
        for (int round = 0; round < kRounds; ++round) {
            // The menu goes to the caret of the program in front.
            ::SetForegroundWindow(editor);
            ::Sleep(300);
            const auto pressed = Clock::now();
            if (!press_hot_key()) break;
            HWND menu = wait_for_window(info.dwProcessId, L"#32768", true);
            if (!menu) break;
            // Answered once the menu's thread has painted it and waits for
            // the person's choice.
            DWORD_PTR ignored = 0;
            ::SendMessageTimeoutW(menu, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored);
            const auto shown = Clock::now();
            times.push_back(ms_between(pressed, shown));
            // The menu's own thread reads every key that reaches its queue.
            ::PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
            while (bench::find_window(info.dwProcessId, L"#32768", true)) ::Sleep(5);
            ::Sleep(300);
        }
        ::PostMessageW(viewer, WM_CLOSE, 0, 0);
    }
    if (::WaitForSingleObject(info.hProcess, 20000) != WAIT_OBJECT_0) ::TerminateProcess(info.hProcess, 1);
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
    return times;
}

// The steps of one build, in this process.
void time_the_steps(const fs::path& dir, const std::deque<store::HistoryEntry>& history, bool grouped) {
    const config::Config settings = settings_for(grouped);
    store::Store live(dir, config::make_shared_config(settings), std::deque<store::HistoryEntry>(history), {}, true);
    std::vector<double> collect, thumbnails, build, total;
    size_t items = 0;
    for (int round = 0; round < kRounds; ++round) {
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
        if (!menu) return;
        items = menu->items().items.size();
        collect.push_back(ms_between(t0, t1));
        thumbnails.push_back(ms_between(t1, t2));
        build.push_back(ms_between(t2, t3));
        total.push_back(ms_between(t0, t3));
    }
    std::printf("  its steps in this process (%zu items):\n", items);
    std::printf("    copy under the store's lock  %8.2f ms\n", median_ms(collect));
    std::printf("    read thumbnail files         %8.2f ms\n", median_ms(thumbnails));
    std::printf("    owner-drawn menu with images %8.2f ms\n", median_ms(build));
    std::printf("    total                        %8.2f ms\n", median_ms(total));
}

}  // namespace

int main() {
    const auto dir = fs::temp_directory_path() / L"tavin-popup-bench";
    fs::remove_all(dir);
    fs::create_directories(dir / "blobs");

    std::deque<store::HistoryEntry> history;
    std::vector<store::EntryMeta> index;
    for (uint32_t i = 0; i < 1000; ++i) {
        std::vector<store::StoredFormat> formats;
        if (i % 10 == 0) formats.push_back({"CF_DIB", bench::full_hd_dib(false, i), CF_DIB});
        else formats.push_back({"CF_UNICODETEXT", text::string_to_unicodetext("entry " + std::to_string(i)), CF_UNICODETEXT});
        auto meta = store::write_new_item(dir, store::new_item_with_id(std::move(formats)));
        if (!meta) {
            std::fprintf(stderr, "could not write entry %u\n", i);
            return 1;
        }
        index.push_back(*meta);
        history.push_back({*meta});
    }
    if (!store::save_history_index(dir, index)) {
        std::fprintf(stderr, "could not write history.toml\n");
        return 1;
    }

    // A person's editor in front, where the menu is to paste.
    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION notepad{};
    std::wstring command = L"notepad.exe";
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &notepad)) {
        std::fprintf(stderr, "cannot start notepad\n");
        return 1;
    }
    HWND editor = wait_for_window(notepad.dwProcessId, L"Notepad", true);

    std::printf("pop-up menu, 1000 entries (100 pictures), notepad in front; medians of %d rounds\n", kRounds);
    for (const bool grouped : {false, true}) {
        std::printf("%s:\n", grouped ? "grouped (10 plain entries and 99 folders of 10)" : "default settings");
        const auto times = hot_key_to_menu(dir, grouped, editor);
        if (times.empty()) {
            std::printf("  TAVIN.exe showed no menu for the hot key\n");
        } else {
            std::printf("  from the hot key to the menu on the screen  %8.2f ms (the first %.2f ms)\n",
                        median_ms(times), times.front());
        }
        time_the_steps(dir, history, grouped);
    }
    ::TerminateProcess(notepad.hProcess, 0);
    ::CloseHandle(notepad.hThread);
    ::CloseHandle(notepad.hProcess);
    fs::remove_all(dir);
    return 0;
}
