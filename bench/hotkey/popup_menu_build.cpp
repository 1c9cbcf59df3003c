// The pop-up menu with 1,000 history entries of which 100 are full-HD
// pictures with thumbnails, in a real store in a temporary data folder, kept
// whole (history.max 1000) with the menu's default 20 entries, and grouped
// into folders (10 plain entries and 99 folders of 10, which keep the 1,000
// as well). A Windows program, run by hand (under Wine on Linux):
//
//   cmake --preset windows -B build/windows-bench -DTAVIN_BENCHMARKS=ON
//   cmake --build build/windows-bench --target popup_menu_build TAVIN
//   (root=$PWD; source scripts/wine-env.sh; with_display wine build/windows-bench/bench/hotkey/popup_menu_build.exe)
//
// What a person waits for: TAVIN.exe runs on that data folder, notepad is
// in front, the hot key (Alt+C) is pressed as keyboard input, and the time
// until the menu is on the screen is taken: until the screen's pixels where
// the menu's window lies show the menu drawn whole (read back from the
// screen until they stay the same; the time is when they first showed what
// they then kept). Beside it, when the menu's thread first answers a message
// once the menu runs, which comes before its pixels reach the screen. The
// menu is then closed with Escape. The viewer starts hidden and without the
// tray icon; everything else is the default. After the program has ended,
// the history it saved must still hold the 1,000 entries: a store trimmed at
// start would time another menu. Then, in this process, the program's own
// steps of showing the menu are timed apart: copying the content under the
// store's lock; making the owner-drawn Windows menu with its icons and the
// thumbnails it shows, read and decoded; tracking it until it waits for the
// person, its items measured and drawn; and filling a folder as it opens.
// What the screen time has beyond those steps is Wine's and the X server's:
// making, showing and activating the windows and putting the pixels on the
// screen. Medians and 90th percentiles over 25 rounds, with the machine's
// load average (read through Wine's view of /proc) beside them.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "images/full_hd_dib.hpp"
#include "hotkey/menu_content.hpp"
#include "hotkey/menu_plan.hpp"
#include "hotkey/popup_menu_build.hpp"
#include "runtime/data_folder.hpp"
#include "runtime/find_window.hpp"
#include "runtime/machine_load.hpp"
#include "store/index_files.hpp"
#include "store/new_item.hpp"
#include "store/new_item_write.hpp"
#include "tools/unicode_text.hpp"
#include "ui/menu_messages.hpp"
#include "win/atomic_write.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 25;
constexpr uint32_t kEntries = 1000;

double median_ms(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double p90_ms(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * 9 / 10)];
}

double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Both keep every entry: the plain history by its maximum, the grouped one
// by its 10 + 99 × 10 places.
config::Config settings_for(bool grouped) {
    config::Config settings;
    settings.history.max = kEntries;
    if (grouped) settings.history.grouping = {true, 10, 99, 10, "%1-%2"};
    return settings;
}

std::string config_text(bool grouped) {
    std::string text = "[general]\nshow_trayicon = false\nstart_hidden = true\n\n[history]\nmax = 1000\n";
    if (grouped) {
        text += "\n[history.grouping]\nenabled = true\nvisible_items = 10\nfolders = 99\nitems_per_folder = 10\n";
    }
    return text;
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

// The screen's pixels in a rectangle, read back from the screen's device
// context: what the X server shows, as a person sees it.
class ScreenArea {
public:
    explicit ScreenArea(const RECT& area)
        : left_(area.left), top_(area.top), width_(area.right - area.left), height_(area.bottom - area.top) {
        screen_ = ::GetDC(nullptr);
        copy_ = ::CreateCompatibleDC(screen_);
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width_, -height_, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        bitmap_ = ::CreateDIBSection(copy_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        if (bitmap_) old_ = ::SelectObject(copy_, bitmap_);
    }
    ~ScreenArea() {
        if (bitmap_) {
            ::SelectObject(copy_, old_);
            ::DeleteObject(bitmap_);
        }
        ::DeleteDC(copy_);
        ::ReleaseDC(nullptr, screen_);
    }
    ScreenArea(const ScreenArea&) = delete;
    ScreenArea& operator=(const ScreenArea&) = delete;

    // A digest of the pixels there now.
    uint64_t read() {
        if (!bitmap_ || !::BitBlt(copy_, 0, 0, width_, height_, screen_, left_, top_, SRCCOPY)) return 0;
        ::GdiFlush();
        uint64_t digest = 0xCBF29CE484222325ULL;
        const auto* pixels = static_cast<const uint32_t*>(bits_);
        for (size_t i = 0, n = static_cast<size_t>(width_) * height_; i < n; ++i) {
            digest = (digest ^ pixels[i]) * 0x100000001B3ULL;
        }
        return digest;
    }

private:
    int left_, top_, width_, height_;
    HDC screen_ = nullptr, copy_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    void* bits_ = nullptr;
};

// When the menu's pixels on the screen first showed what they then kept:
// read again and again until they stay the same for a while (the tooltip,
// 500 ms after an item is highlighted, shows beside the menu, not over it).
Clock::time_point menu_on_screen(HWND menu) {
    constexpr auto kSteady = std::chrono::milliseconds(250);
    RECT area{};
    ::GetWindowRect(menu, &area);
    ScreenArea screen(area);
    uint64_t shown = screen.read();
    auto since = Clock::now();
    const auto limit = since + std::chrono::seconds(10);
    for (;;) {
        const uint64_t now_shown = screen.read();
        const auto now = Clock::now();  // the pixels were there by now
        if (now_shown != shown) {
            shown = now_shown;
            since = now;
        } else if (now - since >= kSteady || now > limit) {
            return since;
        }
    }
}

struct MenuTimes {
    std::vector<double> on_screen, answered;
};

// Milliseconds from the hot key to the menu on the screen, and to its
// thread's first answer, per round; empty when the program or its menu did
// not come.
MenuTimes hot_key_to_menu(const fs::path& dir, bool grouped, HWND editor) {
    const fs::path tavin = app::exe_folder() / ".." / ".." / "bin" / "TAVIN.exe";
    fs::copy_file(tavin, dir / "TAVIN.exe", fs::copy_options::overwrite_existing);
    (void)win::write_file_atomic(dir / "config.toml", config_text(grouped));

    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION info{};
    const fs::path exe = dir / "TAVIN.exe";
    std::wstring command = L"\"" + exe.wstring() + L"\"";
    if (!::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &startup,
                          &info)) {
        return {};
    }
    MenuTimes times;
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
            // The thread answers once the menu runs and the messages before
            // were handled; asked from a thread of its own, so that the
            // screen is read meanwhile.
            Clock::time_point answered{};
            std::thread ask([&] {
                DWORD_PTR ignored = 0;
                ::SendMessageTimeoutW(menu, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored);
                answered = Clock::now();
            });
            const auto drawn = menu_on_screen(menu);
            ask.join();
            times.on_screen.push_back(ms_between(pressed, drawn));
            times.answered.push_back(ms_between(pressed, answered));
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

// The owner of the menu shown in this process: it measures and draws the
// items as the hot-key window does, and ends the menu once its loop waits
// for the person, that is, once the menu is on the screen.
// The time spent in the program's own handlers (measuring, drawing, filling
// folders) while the menu is tracked; the rest of tracking is Wine's.
double handlers_ms = 0;

LRESULT CALLBACK menu_owner_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    const auto start = Clock::now();
    const auto handled = ui::handle_menu_message(window, message, wparam, lparam);
    handlers_ms += ms_between(start, Clock::now());
    if (handled) return *handled;
    if (message == WM_ENTERIDLE && wparam == MSGF_MENU) ::EndMenu();
    return ::DefWindowProcW(window, message, wparam, lparam);
}

HWND make_menu_owner() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = menu_owner_proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PopupBenchMenuOwner";
    ::RegisterClassW(&wc);
    return ::CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
}

// The steps of one build, in this process; the median of the program's own
// part of them.
double time_the_steps(const fs::path& dir, const std::deque<store::HistoryEntry>& history, bool grouped) {
    const config::Config settings = settings_for(grouped);
    store::Store live(dir, config::make_shared_config(settings), std::deque<store::HistoryEntry>(history), {}, true);
    std::vector<double> collect, build, shown, handlers, folder, total, own;
    size_t items = 0;
    HWND owner = make_menu_owner();
    for (int round = 0; round < kRounds; ++round) {
        const auto t0 = Clock::now();
        hotkey::PopupMenuContent content;
        {
            auto data = live.lock_data();
            content = hotkey::collect_menu_content(**data, settings, hotkey::MenuKind::Full);
        }
        const auto t1 = Clock::now();
        auto menu = hotkey::build_popup_menu(content, hotkey::plan_popup_menu(content), 96, dir);
        const auto t3 = Clock::now();
        if (!menu) return 0;
        ::SetForegroundWindow(owner);
        handlers_ms = 0;
        ::TrackPopupMenu(menu->handle(), TPM_RETURNCMD, 0, 0, 0, owner, nullptr);
        const auto t4 = Clock::now();
        handlers.push_back(handlers_ms);
        // A folder as it opens: the last item of the top level.
        const int last = ::GetMenuItemCount(menu->handle()) - 1;
        if (HMENU sub = ::GetSubMenu(menu->handle(), last)) {
            const auto t5 = Clock::now();
            ::SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(last, FALSE));
            folder.push_back(ms_between(t5, Clock::now()));
        }
        items = menu->items().items.size();
        collect.push_back(ms_between(t0, t1));
        build.push_back(ms_between(t1, t3));
        shown.push_back(ms_between(t3, t4));
        total.push_back(ms_between(t0, t4));
        own.push_back(ms_between(t0, t3) + handlers.back());
    }
    ::DestroyWindow(owner);
    std::printf("  its steps in this process (%zu items made before it opens):\n", items);
    std::printf("    copy under the store's lock                    %8.2f ms\n", median_ms(collect));
    std::printf("    owner-drawn menu, thumbnails read and decoded  %8.2f ms\n", median_ms(build));
    std::printf("    measured, drawn, waiting for the person        %8.2f ms\n", median_ms(shown));
    std::printf("      of which in the program's handlers           %8.2f ms\n", median_ms(handlers));
    if (!folder.empty()) {
        std::printf("    its last folder filled as it opens             %8.2f ms\n", median_ms(folder));
    }
    std::printf("    total                                          %8.2f ms (p90 %.2f ms)\n", median_ms(total),
                p90_ms(total));
    std::printf("    the program's own part (copy, build, handlers) %8.2f ms (p90 %.2f ms)\n", median_ms(own),
                p90_ms(own));
    return median_ms(own);
}

}  // namespace

int main() {
    const auto dir = fs::temp_directory_path() / L"tavin-popup-bench";
    fs::remove_all(dir);
    fs::create_directories(dir / "blobs");

    std::deque<store::HistoryEntry> history;
    std::vector<store::EntryMeta> index;
    for (uint32_t i = 0; i < kEntries; ++i) {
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

    std::printf("pop-up menu, %u entries kept (100 pictures), notepad in front; %d rounds; load %s\n", kEntries,
                kRounds, bench::machine_load().c_str());
    bool failed = false;
    for (const bool grouped : {false, true}) {
        std::printf("%s:\n", grouped ? "grouped (10 plain entries and 99 folders of 10)" : "default settings");
        const auto times = hot_key_to_menu(dir, grouped, editor);
        if (times.on_screen.empty()) {
            std::printf("  TAVIN.exe showed no menu for the hot key\n");
            failed = true;
        } else {
            std::printf("  from the hot key to the menu drawn on the screen  median %.2f ms, p90 %.2f ms (the first %.2f ms)\n",
                        median_ms(times.on_screen), p90_ms(times.on_screen), times.on_screen.front());
            std::printf("  to its thread's first answer                      median %.2f ms, p90 %.2f ms\n",
                        median_ms(times.answered), p90_ms(times.answered));
        }
        const auto kept = store::load_history_index(dir);
        const size_t kept_entries = kept ? kept->size() : 0;
        std::printf("  entries in the history TAVIN.exe saved: %zu\n", kept_entries);
        if (kept_entries != kEntries) {
            std::printf("  the set-up did not hold: %u entries were to be kept\n", kEntries);
            failed = true;
        }
        const double own = time_the_steps(dir, history, grouped);
        if (!times.on_screen.empty()) {
            const double on_screen = median_ms(times.on_screen);
            std::printf("  of the %.2f ms to the screen, the program's own part %.2f ms, Wine's and the X server's %.2f ms\n",
                        on_screen, own, on_screen - own);
        }
    }
    ::TerminateProcess(notepad.hProcess, 0);
    ::CloseHandle(notepad.hThread);
    ::CloseHandle(notepad.hProcess);
    fs::remove_all(dir);
    std::printf("load at the end %s\n", bench::machine_load().c_str());
    return failed ? 1 : 0;
}
