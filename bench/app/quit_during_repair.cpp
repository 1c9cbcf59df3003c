// How long a quit takes, and what it names, when everything that can be
// under way at the end is under way at once: the data check's repair of
// many unreferenced files approved (削除 clicked), a copy whose owner never
// renders it (the capture waits for it, holding the clipboard), the viewer's
// queue behind the repair (a rename of a pinned item, a send, two deletions
// and a pin), and, chosen before the queue, an entry from the pop-up menu
// that waits behind the repair and the copy. Then the viewer is closed
// (WM_CLOSE, no tray icon) and the time until the process has gone is taken
// from outside, with what shutdown.log names, how many approved files are
// left, and whether any queued request was carried out. A viewer that stops
// answering while the queue is made is closed as it is, and said so.
//
// Each TAVIN.exe given is run in turn, `runs` times, each in a data folder of
// its own made afresh; the machine's load is printed beside every run. A
// Windows program, run by hand (under Wine on Linux):
//
//   cmake --preset windows -B build/windows-bench -DTAVIN_BENCHMARKS=ON
//   cmake --build build/windows-bench --target quit_during_repair
//   (root=$PWD; source scripts/wine-env.sh; with_display wine build/windows-bench/bench/app/quit_during_repair.exe
//        runs files before\TAVIN.exe after\TAVIN.exe)
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/clipboard_writes.hpp"
#include "runtime/find_window.hpp"
#include "runtime/machine_load.hpp"
#include "runtime/messages.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kTree = 100, kList = 101;
constexpr WPARAM kDataCheckCommand = 206;
constexpr int kDeleteButton = 1000;
constexpr int kRenameField = 3000;
constexpr const char* kPinnedId = "33333333-0000-4000-8000-000000000001";

[[noreturn]] void give_up(const char* why) {
    std::fprintf(stderr, "%s\n", why);
    std::exit(1);
}

bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds limit = 300s) {
    const auto until = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > until) return false;
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
        ::Sleep(20);
    }
    return true;
}

void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string stray_name(size_t n) {
    char name[64];
    std::snprintf(name, sizeof name, "5555%04zx-0000-4000-8000-%012zx_0.bin", n >> 16, n);
    return name;
}

size_t strays_left(const fs::path& folder) {
    size_t left = 0;
    std::error_code e;
    for (const auto& file : fs::directory_iterator(folder / "blobs", e))
        left += file.path().filename().string().starts_with("5555");
    return left;
}

// A data folder with its own TAVIN.exe, no tray icon, one pinned item and
// `strays` unreferenced files. Files made through Wine come slowly on a busy
// machine (some 20 a second at a load of 30): a run's folder whose `blobs`
// holds them already, made beforehand from outside (the script below), is
// taken as it is but for the program's own files.
//
//   python3 -c 'import os, sys; t = sys.argv[1]
//   for run in range(4):
//       b = f"{t}/tavin-quit-during-repair-{run}/blobs"; os.makedirs(b, exist_ok=True)
//       for n in range(25000): open(f"{b}/5555{n >> 16:04x}-0000-4000-8000-{n:012x}_0.bin", "w").write("stray")
//   ' "$WINEPREFIX/drive_c/users/$USER/Temp"
fs::path make_folder(const fs::path& exe, size_t run, size_t strays) {
    const fs::path folder = fs::temp_directory_path() / ("tavin-quit-during-repair-" + std::to_string(run));
    const bool prepared = strays_left(folder) == strays;
    if (prepared) {
        for (const auto& file : fs::directory_iterator(folder))
            if (file.path().filename() != "blobs") fs::remove_all(file.path());
        for (const auto& file : fs::directory_iterator(folder / "blobs"))
            if (!file.path().filename().string().starts_with("5555")) fs::remove_all(file.path());
    } else {
        fs::remove_all(folder);
    }
    fs::create_directories(folder / "blobs");
    fs::copy_file(exe, folder / "TAVIN.exe");
    write_file(folder / "config.toml", "[general]\nshow_trayicon = false\n");
    const std::wstring pinned = L"固定の項目";
    const std::string blob(reinterpret_cast<const char*>(pinned.c_str()), (pinned.size() + 1) * sizeof(wchar_t));
    write_file(folder / "blobs" / (std::string(kPinnedId) + "_0.bin"), blob);
    write_file(folder / "pinned.toml",
               "schema_version = 1\n\n[[nodes]]\nid = \"" + std::string(kPinnedId) +
                   "\"\norder = 0\nkind = \"item\"\ntitle = \"固定\"\nmodified = 1.0\n\n[[nodes.formats]]\n"
                   "format_name = \"CF_UNICODETEXT\"\nformat_id = 13\nblob = \"" + kPinnedId +
                   "_0.bin\"\nsize = " + std::to_string(blob.size()) + "\n");
    if (!prepared)
        for (size_t n = 0; n < strays; ++n) write_file(folder / "blobs" / stray_name(n), "stray");
    return folder;
}

// Another program's copy whose data it never renders while this lives: its
// owner's thread serves no message, so a reader that asks for the data
// waits for good.
class CopyNeverRendered {
public:
    CopyNeverRendered() {
        thread_ = std::thread([this] {
            HWND window = ::CreateWindowW(L"STATIC", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                          ::GetModuleHandleW(nullptr), nullptr);
            window_ = window;
            for (int attempt = 0; window && attempt < 100 && !copied_; ++attempt) {
                if (::OpenClipboard(window)) {
                    copied_ = ::EmptyClipboard() && !::SetClipboardData(CF_UNICODETEXT, nullptr);
                    ::CloseClipboard();
                } else {
                    ::Sleep(50);
                }
            }
            ready_ = true;
            ::WaitForSingleObject(released_, INFINITE);
            if (window) ::DestroyWindow(window);
        });
        if (!wait_until([&] { return ready_.load(); }, 30s) || !copied_) give_up("cannot put the copy on the clipboard");
    }
    ~CopyNeverRendered() {
        ::SetEvent(released_);
        thread_.join();
        ::CloseHandle(released_);
    }
    HWND window() const { return window_.load(); }

private:
    HANDLE released_ = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<HWND> window_{nullptr};
    std::atomic<bool> ready_{false};
    std::atomic<bool> copied_{false};
    std::thread thread_;
};

void press_key(HWND window, UINT key) {
    ::PostMessageW(window, WM_KEYDOWN, key, 1);
    ::PostMessageW(window, WM_KEYUP, key, 1 | (1u << 30) | (1u << 31));
}

LRESULT count_rows(HWND list) {
    DWORD_PTR count = 0;
    if (!::SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_BLOCK, 5000, &count)) return -1;
    return static_cast<LRESULT>(count);
}

// False also when the viewer does not answer within 30 s.
bool select_tree_root(HWND viewer, int index) {
    HWND tree = ::GetDlgItem(viewer, kTree);
    const auto ask = [&](UINT message, WPARAM wparam, LPARAM lparam) {
        DWORD_PTR answer = 0;
        return ::SendMessageTimeoutW(tree, message, wparam, lparam, SMTO_NORMAL, 30000, &answer) ? answer : 0;
    };
    auto item = reinterpret_cast<HTREEITEM>(ask(TVM_GETNEXTITEM, TVGN_ROOT, 0));
    for (int i = 0; item && i < index; ++i)
        item = reinterpret_cast<HTREEITEM>(ask(TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)));
    return item && ask(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)) != 0;
}

// A top-level window of the process with the caption.
HWND find_captioned(DWORD process, const wchar_t* caption) {
    struct Found {
        DWORD process;
        const wchar_t* caption;
        HWND window = nullptr;
    } found{process, caption};
    ::EnumWindows(
        [](HWND w, LPARAM lp) -> BOOL {
            auto& f = *reinterpret_cast<Found*>(lp);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(w, &owner);
            // Asked of a window of this process, the text is asked of its
            // thread, which may be the copy's, waiting for good.
            if (owner != f.process) return TRUE;
            wchar_t text[64] = {};
            ::GetWindowTextW(w, text, 64);
            if (std::wstring_view(text) != f.caption || !::IsWindowVisible(w)) return TRUE;
            f.window = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.window;
}

bool answers(HWND window, UINT ms) {
    DWORD_PTR ignored = 0;
    return ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, ms, &ignored) != 0;
}

// The viewer's queue; the step at which the viewer stopped answering, if it
// did.
const char* queue_viewer(DWORD pid, HWND viewer, HWND list) {
    constexpr auto kAnswer = 30s;
    if (!select_tree_root(viewer, 1) || !wait_until([&] { return count_rows(list) == 1; }, kAnswer))
        return "listing the pinned item";
    press_key(list, VK_HOME);
    press_key(list, VK_F2);
    HWND rename = nullptr;
    if (!wait_until([&] { return (rename = find_captioned(pid, L"名前の変更")) != nullptr; }, kAnswer))
        return "opening the rename dialog";
    if (!wait_until([&] { return ::GetDlgItem(rename, kRenameField) != nullptr; }, kAnswer))
        return "making the rename dialog's field";
    DWORD_PTR ignored = 0;
    if (!::SendMessageTimeoutW(::GetDlgItem(rename, kRenameField), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"改名"),
                               SMTO_NORMAL, 30000, &ignored))
        return "typing the new name";
    ::PostMessageW(rename, WM_COMMAND, IDOK, 0);
    if (!wait_until([&] { return !::IsWindow(rename); }, kAnswer)) return "closing the rename dialog";
    if (!select_tree_root(viewer, 0) || !wait_until([&] { return count_rows(list) == 3; }, kAnswer))
        return "listing the history";
    for (const UINT key : {VK_HOME, VK_RETURN, VK_DOWN, VK_DELETE, VK_DOWN, VK_DELETE, VK_HOME}) press_key(list, key);
    ::PostMessageW(viewer, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), -1);
    HWND menu = nullptr;
    if (!wait_until([&] { return (menu = bench::find_window(pid, L"#32768", true)) != nullptr; }, kAnswer))
        return "opening the row menu";
    for (const UINT key : {VK_DOWN, VK_DOWN, VK_RETURN}) press_key(menu, key);
    if (!wait_until([&] { return !::IsWindowVisible(menu); }, kAnswer)) return "choosing in the row menu";
    return nullptr;
}

struct Outcome {
    double seconds = 0;
    bool ended = false;
    size_t strays_left = 0;
    std::string log;
    bool saved = false;                 // history.toml written
    bool history_kept_deleted = false;  // both entries queued for deletion still in history.toml
    bool pinned_unchanged = false;      // neither the rename nor the pin made
    bool clipboard_other = false;       // the send and the choice did not write
};

Outcome run_once(const fs::path& exe, size_t run, size_t strays) {
    const fs::path folder = make_folder(exe, run, strays);
    const std::string pinned_before = read_file(folder / "pinned.toml");
    bench::empty_clipboard();
    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION info{};
    const fs::path copy = folder / "TAVIN.exe";
    std::wstring command = L"\"" + copy.wstring() + L"\"";
    if (!::CreateProcessW(copy.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                          &info))
        give_up("cannot start TAVIN.exe");
    const DWORD pid = info.dwProcessId;
    HWND viewer = nullptr, hotkey = nullptr;
    if (!wait_until([&] {
            viewer = bench::find_window(pid, L"TAVIN_Viewer", true);
            hotkey = bench::find_window(pid, L"TAVIN_Hotkey");
            return viewer && hotkey;
        }))
        give_up("TAVIN.exe did not show its viewer (another TAVIN.exe runs in this Wine prefix?)");
    HWND list = ::GetDlgItem(viewer, kList);
    for (const char16_t* text : {u"一つ目の項目", u"二つ目の項目", u"三つ目の項目"}) {
        const LRESULT before = count_rows(list);
        bench::put_text_on_clipboard(text);
        if (!wait_until([&] { return count_rows(list) == before + 1; })) give_up("a copy was not captured");
    }

    CopyNeverRendered never;
    // Past the quiet second, the capture asks for the data and waits.
    ::Sleep(3000);

    ::PostMessageW(viewer, WM_COMMAND, kDataCheckCommand, 0);
    HWND found = nullptr;
    if (!wait_until([&] { return (found = find_captioned(pid, L"データのチェック")) != nullptr; }))
        give_up("the data check did not report");
    std::fprintf(stderr, "  the data check reports; 削除\n");
    HWND button = nullptr;
    if (!wait_until([&] { return (button = ::FindWindowExW(found, nullptr, L"Button", L"削除")) != nullptr; }))
        give_up("the data check's dialog has no 削除");
    ::PostMessageW(button, BM_CLICK, 0, 0);
    if (!wait_until([&] { return !::IsWindow(found); })) give_up("the data check's dialog stayed");
    std::fprintf(stderr, "  the repair runs\n");

    // The entry chosen in the pop-up menu waits behind the repair.
    ::PostMessageW(hotkey, app::WM_HOTKEY_WND_SHOW_MENU, 0, 0);
    if (!wait_until([&] { return bench::find_window(pid, L"#32768", true) != nullptr; })) give_up("no menu");
    ::PostMessageW(hotkey, WM_CHAR, L'1', 0);
    if (!wait_until([&] { return !bench::find_window(pid, L"#32768", true) && !answers(hotkey, 500); }))
        give_up("the choice did not wait");
    std::fprintf(stderr, "  the choice waits\n");

    // The viewer's queue behind the repair: the pinned item renamed, the
    // newest entry sent, the other two deleted, and the newest pinned. A
    // viewer that stops answering meanwhile (its thread waits for another)
    // is closed as it is.
    if (const char* step = queue_viewer(pid, viewer, list))
        std::fprintf(stderr, "  the viewer stopped answering (%s, %zu approved files left): quit without the rest of its queue\n",
                     step, strays_left(folder));
    const size_t left_at_quit = strays_left(folder);
    if (left_at_quit == 0) std::fprintf(stderr, "  (the repair had ended before the quit: use more files)\n");
    ::PostMessageW(viewer, WM_CLOSE, 0, 0);
    const auto quit_at = Clock::now();
    std::fprintf(stderr, "  quit with %zu approved files left\n", left_at_quit);
    Outcome outcome;
    outcome.ended = ::WaitForSingleObject(info.hProcess, 180000) == WAIT_OBJECT_0;
    outcome.seconds = std::chrono::duration<double>(Clock::now() - quit_at).count();
    if (!outcome.ended) ::TerminateProcess(info.hProcess, 1);
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);

    outcome.strays_left = strays_left(folder);
    outcome.log = read_file(folder / "shutdown.log");
    outcome.saved = fs::exists(folder / "history.toml");
    const std::string history = read_file(folder / "history.toml");
    outcome.history_kept_deleted =
        history.find("一つ目の項目") != std::string::npos && history.find("二つ目の項目") != std::string::npos;
    outcome.pinned_unchanged = read_file(folder / "pinned.toml") == pinned_before;
    outcome.clipboard_other = ::GetClipboardOwner() == never.window();
    return outcome;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) give_up("usage: quit_during_repair runs files TAVIN.exe...");
    const int runs = std::atoi(argv[1]);
    const size_t strays = static_cast<size_t>(std::atoll(argv[2]));
    size_t run = 0;
    for (int round = 0; round < runs; ++round) {
        for (int e = 3; e < argc; ++e) {
            const std::string load_before = bench::machine_load();
            const Outcome o = run_once(argv[e], run++, strays);
            std::printf("%s: quit to gone %.1f s%s (load %s)\n", argv[e], o.seconds, o.ended ? "" : " (killed)",
                        load_before.c_str());
            std::printf("  approved files left %zu of %zu; history %s; deletions done: %s; rename or pin done: %s; "
                        "clipboard written: %s\n",
                        o.strays_left, strays, o.saved ? "saved" : "not saved",
                        o.saved ? (o.history_kept_deleted ? "no" : "yes") : "unknown",
                        o.pinned_unchanged ? "no" : "yes", o.clipboard_other ? "no" : "yes");
            std::printf("  shutdown.log:%s\n", o.log.empty() ? " none" : "");
            if (!o.log.empty()) std::printf("%s", o.log.c_str());
            std::fflush(stdout);
        }
    }
    return 0;
}
