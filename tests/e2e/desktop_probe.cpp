// What the desktop check (tests/e2e/desktop_check.sh) asks the Windows side
// about the running TAVIN.exe: where its windows are on the screen, what
// Wine wrote on its buttons and whether it is in front. It waits for what it
// is asked about (up to a minute) and prints one "name values..." line per
// fact, in screen coordinates, for the script to compare with a screenshot.
//
//   desktop_probe dialog      TAVIN's task dialog: its place and its buttons
//   desktop_probe viewer      the viewer's frame, title bar and title text
//   desktop_probe taskbar     the taskbar, whose notification area holds the icon
//   desktop_probe menu        the pop-up menu on the screen
//   desktop_probe text PREFIX a shown static text of TAVIN's that starts with PREFIX
//   desktop_probe front CLASS a window of the class (any program's) in front
//   desktop_probe windows     every window, for a person finding out why
// Exit code 0 when found, 1 when not (said on standard error), 2 for usage.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/wait.hpp"
#include "utf/wide.hpp"
#include "win/process_name.hpp"

namespace {

using namespace std::chrono_literals;

std::optional<HWND> wait_for(const std::function<HWND()>& find) {
    HWND found = nullptr;
    if (!test::wait_until([&] { return (found = find()) != nullptr; }, 60s)) return std::nullopt;
    return found;
}

bool belongs_to_tavin(HWND window) {
    DWORD process_id = 0;
    ::GetWindowThreadProcessId(window, &process_id);
    return win::runs_program(process_id, L"TAVIN.exe");
}

std::wstring class_of(HWND window) {
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    return name;
}

std::string text_of(HWND window) {
    wchar_t text[512] = {};
    ::GetWindowTextW(window, text, 512);
    return utf::narrow(text);
}

// A visible top-level window of TAVIN with the class.
HWND find_tavin_window(const wchar_t* class_name) {
    for (HWND window = ::FindWindowExW(nullptr, nullptr, class_name, nullptr); window;
         window = ::FindWindowExW(nullptr, window, class_name, nullptr)) {
        if (::IsWindowVisible(window) && belongs_to_tavin(window)) return window;
    }
    return nullptr;
}

void print_rect(const char* name, const RECT& r, std::string_view extra = {}) {
    std::printf("%s %ld %ld %ld %ld%s%.*s\n", name, r.left, r.top, r.right - r.left, r.bottom - r.top,
                extra.empty() ? "" : " ", static_cast<int>(extra.size()), extra.data());
}

// The window's place on the screen, printed as above.
void print_window(const char* name, HWND window, std::string_view extra = {}) {
    RECT r{};
    ::GetWindowRect(window, &r);
    print_rect(name, r, extra);
}

int not_found(const char* what) {
    std::fprintf(stderr, "desktop_probe: no %s within a minute\n", what);
    return 1;
}

int probe_dialog() {
    // The task dialog is the dialog class with the buttons that Wine makes.
    auto dialog = wait_for([] { return find_tavin_window(L"#32770"); });
    if (!dialog) return not_found("task dialog of TAVIN");
    print_window("dialog", *dialog, text_of(*dialog));
    for (HWND child = ::GetWindow(*dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (class_of(child) != L"Button" || !::IsWindowVisible(child)) continue;
        print_window("button", child, text_of(child));
    }
    return 0;
}

int probe_viewer() {
    auto viewer = wait_for([] { return find_tavin_window(L"TAVIN_Viewer"); });
    if (!viewer) return not_found("viewer");
    RECT client{};
    ::GetClientRect(*viewer, &client);
    TITLEBARINFO title{};
    title.cbSize = sizeof title;
    if (!::GetTitleBarInfo(*viewer, &title)) return not_found("title bar");
    const bool active = ::GetForegroundWindow() == *viewer;
    const COLORREF text = ::GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
    print_window("window", *viewer);
    std::printf("client %ld %ld\n", client.right, client.bottom);
    print_rect("caption", title.rcTitleBar, text_of(*viewer));
    if (HWND tree = ::FindWindowExW(*viewer, nullptr, L"SysTreeView32", nullptr)) print_window("tree", tree);
    std::printf("caption_text_color %d %d %d\n", GetRValue(text), GetGValue(text), GetBValue(text));
    return 0;
}

// Wine draws the notification area's icons into the taskbar itself, with no
// window of their own and no way to ask where: the script finds TAVIN's in
// the screenshot, at the taskbar's right end, and clicks it.
int probe_taskbar() {
    auto taskbar = wait_for([] {
        HWND found = ::FindWindowW(L"Shell_TrayWnd", nullptr);
        return found && ::IsWindowVisible(found) ? found : nullptr;
    });
    if (!taskbar) return not_found("taskbar");
    print_window("taskbar", *taskbar);
    return 0;
}

int probe_menu() {
    auto menu = wait_for([] { return find_tavin_window(L"#32768"); });
    if (!menu) return not_found("pop-up menu of TAVIN");
    print_window("menu", *menu);
    return 0;
}

// A visible static text in a visible window of TAVIN's (a settings page's
// note), found by the start of its text.
int probe_text(std::wstring_view prefix) {
    struct Search {
        std::wstring_view prefix;
        HWND found = nullptr;
    } search{prefix};
    auto found = wait_for([&] {
        search.found = nullptr;
        ::EnumWindows(
            [](HWND top, LPARAM data) -> BOOL {
                if (!::IsWindowVisible(top) || !belongs_to_tavin(top)) return TRUE;
                ::EnumChildWindows(
                    top,
                    [](HWND child, LPARAM data) -> BOOL {
                        auto& search = *reinterpret_cast<Search*>(data);
                        wchar_t text[256] = {};
                        ::GetWindowTextW(child, text, 256);
                        if (class_of(child) != L"Static" || !::IsWindowVisible(child) ||
                            !std::wstring_view(text).starts_with(search.prefix))
                            return TRUE;
                        search.found = child;
                        return FALSE;
                    },
                    data);
                return !reinterpret_cast<Search*>(data)->found;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    });
    if (!found) return not_found("such text of TAVIN's");
    print_window("text", *found);
    return 0;
}

void print_tree(HWND parent, int depth) {
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        std::printf("%*s", depth * 2, "");
        print_window(utf::narrow(class_of(child)).c_str(), child,
                     (::IsWindowVisible(child) ? "visible " : "hidden ") + text_of(child));
        if (depth < 3) print_tree(child, depth + 1);
    }
}

int probe_front(std::wstring_view class_name) {
    auto front = wait_for([&] {
        HWND window = ::GetForegroundWindow();
        return window && class_of(window) == class_name ? window : nullptr;
    });
    if (!front) return not_found(("window of class " + utf::narrow(class_name) + " in front").c_str());
    std::printf("front %s\n", text_of(*front).c_str());
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring_view what = argc >= 2 ? argv[1] : L"";
    if (what == L"front" && argc == 3) return probe_front(argv[2]);
    if (what == L"dialog") return probe_dialog();
    if (what == L"viewer") return probe_viewer();
    if (what == L"taskbar") return probe_taskbar();
    if (what == L"menu") return probe_menu();
    if (what == L"text" && argc == 3) return probe_text(argv[2]);
    if (what == L"windows") return print_tree(::GetDesktopWindow(), 0), 0;
    std::fprintf(stderr, "usage: desktop_probe dialog|viewer|taskbar|menu|text PREFIX|front CLASS|windows\n");
    return 2;
}
