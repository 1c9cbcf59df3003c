// Plain Windows programs, apart from TAVIN, that show what Wine's desktop
// does differently from Windows where TAVIN meets it (wine_shortfalls.sh
// drives them and says what it saw):
//
//   wine_shortfalls keys          a window with an edit box whose activation
//                                 and focus are left to Windows' defaults;
//                                 prints "ready", then each character typed
//   wine_shortfalls button CLASS  the taskbar button of the window of the
//                                 class: "button x y w h"
//   wine_shortfalls controls      common controls where Wine's differ from
//                                 Windows' and TAVIN's viewer allows for it:
//                                 one line each, what this Wine does
//   wine_shortfalls menu          a shown window, and a hidden window whose
//                                 hot key Alt+C opens a pop-up menu, as tray
//                                 programs open theirs: prints "ready X Y"
//                                 (a point of the empty desktop), then for
//                                 each of three menus "shown" and how it ended
//   wine_shortfalls select FILE   the file's folder opened with the file
//                                 selected, as TAVIN's export asks the shell;
//                                 then what Explorer's list shows selected:
//                                 "selected N of M: NAME (the list focused)",
//                                 NAME the first selected item's (empty for
//                                 none), or "(the list not focused)"
// Exit code 0 when done, 1 when what was asked for did not come about (said
// on standard error), 2 for usage.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "support/client_picture.hpp"
#include "support/wait.hpp"
#include "utf/wide.hpp"

namespace {

using namespace std::chrono_literals;


LRESULT CALLBACK keys_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_SETFOCUS:
        // Where a dialog would put it: on its one control.
        if (HWND edit = ::GetDlgItem(window, 1)) ::SetFocus(edit);
        return 0;
    case WM_DESTROY:
        ::PostQuitMessage(0);
        return 0;
    default:
        return ::DefWindowProcW(window, message, wparam, lparam);
    }
}

// A shown top-level window of a class of its own, with the dialog colour.
HWND make_window(const wchar_t* class_name, WNDPROC procedure, const wchar_t* title, RECT place) {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = ::GetModuleHandleW(nullptr);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = class_name;
    ::RegisterClassW(&window_class);
    return ::CreateWindowW(class_name, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, place.left, place.top,
                           place.right - place.left, place.bottom - place.top, nullptr, nullptr,
                           window_class.hInstance, nullptr);
}

int run_keys_window() {
    HWND window = make_window(L"WineShortfallsKeys", keys_window_proc, L"Plain window", {300, 200, 700, 400});
    ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 360, 120, window,
                      reinterpret_cast<HMENU>(1), nullptr, nullptr);
    std::printf("ready\n");
    std::fflush(stdout);
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_CHAR) {
            std::printf("typed %s\n", utf::narrow(std::wstring(1, static_cast<wchar_t>(msg.wParam))).c_str());
            std::fflush(stdout);
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return 0;
}

// The pop-up menu of a hidden window: the window in front when the hot key
// came (none, or the empty desktop, included) hands the keyboard to it, as
// Windows lets the owner of a hot key take the foreground.
constexpr int kMenus = 3;
std::atomic<HWND> g_front_window{nullptr};
bool g_menu_timed_out = false;

void print_line(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string class_of(HWND window) {
    if (!window) return "no window";
    wchar_t name[256] = {};
    ::GetClassNameW(window, name, 256);
    return utf::narrow(name);
}

void show_menu(HWND owner) {
    const HWND front = ::GetForegroundWindow();
    const DWORD own = ::GetCurrentThreadId();
    const DWORD theirs = front ? ::GetWindowThreadProcessId(front, nullptr) : 0;
    const bool joined = theirs != 0 && theirs != own && ::AttachThreadInput(own, theirs, TRUE);
    DWORD lock_ms = 0;
    const bool lock_read = ::SystemParametersInfoW(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &lock_ms, 0);
    if (lock_read) ::SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, nullptr, 0);
    const bool in_front = ::SetForegroundWindow(owner);
    if (lock_read) {
        ::SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0,
                                reinterpret_cast<void*>(static_cast<uintptr_t>(lock_ms)), 0);
    }
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuW(menu, MF_STRING, 1, L"&1 one");
    ::AppendMenuW(menu, MF_STRING, 2, L"&2 two");
    POINT at{};
    ::GetCursorPos(&at);
    g_menu_timed_out = false;
    ::SetTimer(owner, 1, 5000, nullptr);
    const int chosen = ::TrackPopupMenu(menu, TPM_RETURNCMD, at.x, at.y, 0, owner, nullptr);
    ::KillTimer(owner, 1);
    ::DestroyMenu(menu);
    ::PostMessageW(owner, WM_NULL, 0, 0);
    if (joined) ::AttachThreadInput(own, theirs, FALSE);
    const std::string how = g_menu_timed_out ? "no key reached it; the program ended it after 5 s"
                            : chosen         ? "item " + std::to_string(chosen) + " chosen"
                                             : "ended by a key";
    print_line("menu over " + class_of(front) + (joined ? " (joined its input)" : "") +
               (in_front ? ", in front: " : ", not in front: ") + how);
}

LRESULT CALLBACK menu_owner_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    static int menus = 0;
    switch (message) {
    case WM_HOTKEY:
        show_menu(window);
        if (++menus == kMenus) ::PostMessageW(g_front_window, WM_CLOSE, 0, 0);
        return 0;
    case WM_ENTERMENULOOP:
        print_line("shown");
        return 0;
    case WM_TIMER:
        if (wparam != 1) break;
        g_menu_timed_out = true;
        ::EndMenu();
        return 0;
    default:
        break;
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
}

// The hidden window's thread: its hot key, its menus.
void run_menu_owner(HWND ready_for) {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = menu_owner_proc;
    window_class.hInstance = ::GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"WineShortfallsMenuOwner";
    ::RegisterClassW(&window_class);
    HWND owner = ::CreateWindowW(window_class.lpszClassName, L"", 0, 0, 0, 0, 0, nullptr, nullptr,
                                 window_class.hInstance, nullptr);
    const bool registered = owner && ::RegisterHotKey(owner, 1, MOD_ALT | MOD_NOREPEAT, 'C');
    ::PostMessageW(ready_for, WM_APP, registered, 0);
    MSG msg;
    while (registered && ::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

std::optional<POINT> empty_desktop_point() {
    for (const POINT point : {POINT{1850, 60}, POINT{1850, 700}, POINT{60, 700}}) {
        if (::WindowFromPoint(point) == ::GetDesktopWindow()) return point;
    }
    return std::nullopt;
}

int run_menu_over_desktop() {
    HWND front = make_window(L"WineShortfallsFront", keys_window_proc, L"Front window", {300, 450, 700, 650});
    ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 360, 120, front,
                      reinterpret_cast<HMENU>(1), nullptr, nullptr);
    g_front_window = front;
    std::thread owner(run_menu_owner, front);
    bool came_up = false;
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_APP) {
            const auto desktop = empty_desktop_point();
            came_up = msg.wParam && desktop;
            if (came_up) {
                print_line("ready " + std::to_string(desktop->x) + " " + std::to_string(desktop->y));
            } else {
                std::fprintf(stderr, "wine_shortfalls: %s\n",
                             msg.wParam ? "no empty place on the desktop" : "the hot key Alt+C is taken");
                ::DestroyWindow(front);
            }
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    // The hidden window's thread ends with the process.
    owner.detach();
    return came_up ? 0 : 1;
}

// What the window of the controls' checks was sent.
int g_context_menus = 0;

LRESULT CALLBACK controls_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_CONTEXTMENU) ++g_context_menus;
    // Label edits may begin and end.
    if (message == WM_NOTIFY) return 0;
    return ::DefWindowProcW(window, message, wparam, lparam);
}

HTREEITEM add_node(HWND tree, const wchar_t* text) {
    TVINSERTSTRUCTW insert{};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<wchar_t*>(text);
    return reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

// Whether the tree, drawn as it draws itself, writes anything in the item's
// label.
bool label_drawn(HWND tree, HTREEITEM item) {
    RECT label{};
    return TreeView_GetItemRect(tree, item, &label, TRUE) && test::ClientPicture(tree).has_ink(label);
}

// A task dialog with only 閉じる, and what happened to it: Esc pressed once
// it shows, closed by its button 3 s later if still open.
struct ShownDialog {
    HWND owner;
    RECT place{};
    bool still_open_after_esc = false;
};

HRESULT CALLBACK close_only_dialog_callback(HWND dialog, UINT notification, WPARAM wparam, LPARAM, LONG_PTR data) {
    auto& shown = *reinterpret_cast<ShownDialog*>(data);
    if (notification == TDN_CREATED) {
        ::GetWindowRect(dialog, &shown.place);
        HWND focus = ::GetFocus();
        ::PostMessageW(focus ? focus : dialog, WM_KEYDOWN, VK_ESCAPE, 1);
        ::PostMessageW(focus ? focus : dialog, WM_KEYUP, VK_ESCAPE, 0xC0000001);
    } else if (notification == TDN_TIMER && wparam > 3000) {
        shown.still_open_after_esc = true;
        ::SendMessageW(dialog, TDM_CLICK_BUTTON, IDCLOSE, 0);
    }
    return S_OK;
}

ShownDialog show_close_only_dialog(HWND owner) {
    ShownDialog shown{owner};
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = owner;
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW | TDF_CALLBACK_TIMER;
    config.dwCommonButtons = TDCBF_CLOSE_BUTTON;
    config.pszContent = L"Esc";
    config.pfCallback = close_only_dialog_callback;
    config.lpCallbackData = reinterpret_cast<LONG_PTR>(&shown);
    ::TaskDialogIndirect(&config, nullptr, nullptr, nullptr);
    return shown;
}

bool centred_over(const RECT& inner, const RECT& outer) {
    return std::abs((inner.left + inner.right) - (outer.left + outer.right)) <= 2 &&
           std::abs((inner.top + inner.bottom) - (outer.top + outer.bottom)) <= 2;
}

int check_controls() {
    ::InitCommonControls();
    HWND window = make_window(L"WineShortfallsControls", controls_window_proc, L"Controls", {100, 100, 800, 600});
    HWND tree = ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
                                  WS_CHILD | WS_VISIBLE | TVS_EDITLABELS | TVS_SHOWSELALWAYS, 0, 0, 300, 400, window,
                                  nullptr, nullptr, nullptr);
    const HTREEITEM selected = add_node(tree, L"Selected");
    TreeView_SelectItem(tree, selected);
    if (!test::pump_until([&] { ::SetForegroundWindow(window); return ::GetForegroundWindow() == window; }, 10s)) {
        std::fprintf(stderr, "wine_shortfalls: the window did not come in front\n");
        return 1;
    }
    ::SetFocus(tree);

    INPUT keys[4]{};
    const WORD order[4][2] = {{VK_SHIFT, 0}, {VK_F10, 0}, {VK_F10, KEYEVENTF_KEYUP}, {VK_SHIFT, KEYEVENTF_KEYUP}};
    for (int i = 0; i < 4; ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = order[i][0];
        keys[i].ki.dwFlags = order[i][1];
    }
    ::SendInput(4, keys, sizeof(INPUT));
    test::pump_until([] { return g_context_menus > 0; }, 2s);
    std::printf("tree view, Shift+F10: %s\n", g_context_menus ? "WM_CONTEXTMENU, as on Windows" : "no WM_CONTEXTMENU");

    const HTREEITEM added = add_node(tree, L"Edited");
    ::SendMessageW(tree, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(added));
    std::printf("tree view, another item's label edited: the selected item's label %s\n",
                label_drawn(tree, selected) ? "drawn, as on Windows" : "not drawn");
    ::SendMessageW(tree, TVM_ENDEDITLABELNOW, TRUE, 0);

    const ShownDialog first = show_close_only_dialog(window);
    const ShownDialog second = show_close_only_dialog(window);
    RECT owner{};
    ::GetWindowRect(window, &owner);
    std::printf("task dialog with only a close button, Esc: %s\n",
                first.still_open_after_esc ? "it stays open" : "it closes, as on Windows");
    std::printf("task dialog over its window, the second of a run: %s\n",
                centred_over(second.place, owner) ? "centred, as on Windows"
                : centred_over(first.place, owner) ? "not centred (the first was)"
                                                    : "not centred");
    ::DestroyWindow(window);
    return 0;
}

// Wine's taskbar has a button for each window, whose id is that window.
int print_taskbar_button(std::wstring_view class_name) {
    HWND button = nullptr;
    test::wait_until([&] {
        HWND taskbar = ::FindWindowW(L"Shell_TrayWnd", nullptr);
        for (HWND child = taskbar ? ::GetWindow(taskbar, GW_CHILD) : nullptr; child;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
            wchar_t name[64] = {};
            ::GetClassNameW(reinterpret_cast<HWND>(::GetWindowLongPtrW(child, GWLP_ID)), name, 64);
            if (::IsWindowVisible(child) && class_name == name) button = child;
        }
        return button != nullptr;
    }, 60s);
    if (!button) {
        std::fprintf(stderr, "wine_shortfalls: no taskbar button for that window within a minute\n");
        return 1;
    }
    RECT r{};
    ::GetWindowRect(button, &r);
    std::printf("button %ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
    return 0;
}

HWND find_list_view(HWND top) {
    HWND found = nullptr;
    ::EnumChildWindows(
        top,
        [](HWND child, LPARAM data) -> BOOL {
            wchar_t name[64] = {};
            ::GetClassNameW(child, name, 64);
            if (std::wstring_view(name) != WC_LISTVIEWW) return TRUE;
            *reinterpret_cast<HWND*>(data) = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// The text of an item of another process's list view, read through a block
// of that process's memory.
std::wstring item_text(HWND list, int index) {
    DWORD process_id = 0;
    ::GetWindowThreadProcessId(list, &process_id);
    HANDLE process = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process_id);
    if (!process) return {};
    constexpr int kChars = 260;
    auto* remote = static_cast<std::byte*>(
        ::VirtualAllocEx(process, nullptr, sizeof(LVITEMW) + kChars * sizeof(wchar_t), MEM_COMMIT, PAGE_READWRITE));
    std::wstring text;
    if (remote) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = index;
        item.pszText = reinterpret_cast<wchar_t*>(remote + sizeof(LVITEMW));
        item.cchTextMax = kChars;
        wchar_t read[kChars] = {};
        if (::WriteProcessMemory(process, remote, &item, sizeof item, nullptr) &&
            ::SendMessageW(list, LVM_GETITEMTEXTW, index, reinterpret_cast<LPARAM>(remote)) >= 0 &&
            ::ReadProcessMemory(process, remote + sizeof(LVITEMW), read, sizeof read, nullptr)) {
            read[kChars - 1] = L'\0';
            text = read;
        }
        ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    ::CloseHandle(process);
    return text;
}

int select_in_folder(const std::filesystem::path& file) {
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    PIDLIST_ABSOLUTE item = ::ILCreateFromPathW(file.c_str());
    const HRESULT opened = item ? ::SHOpenFolderAndSelectItems(item, 0, nullptr, 0) : E_FAIL;
    ::ILFree(item);
    if (FAILED(opened)) {
        std::fprintf(stderr, "wine_shortfalls: the shell did not open the folder (0x%08lx)\n", opened);
        return 1;
    }
    const std::wstring folder = file.parent_path().filename().wstring();
    HWND list = nullptr;
    int items = 0;
    test::wait_until([&] {
        HWND explorer = ::FindWindowW(nullptr, folder.c_str());
        list = explorer ? find_list_view(explorer) : nullptr;
        items = list ? static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)) : 0;
        return items > 0;
    }, 60s);
    if (items == 0) {
        std::fprintf(stderr, "wine_shortfalls: no Explorer window listing the folder within a minute\n");
        return 1;
    }
    // Every file listed, and a selection that may follow a moment later.
    LRESULT selected = 0;
    test::wait_until([&] {
        items = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
        selected = ::SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0);
        return items >= 3 && selected > 0;
    }, 5s);
    const auto first = static_cast<int>(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    // Unfocused, the list draws its selection faintly, if at all.
    GUITHREADINFO explorer{};
    explorer.cbSize = sizeof explorer;
    const bool focused = ::GetGUIThreadInfo(::GetWindowThreadProcessId(list, nullptr), &explorer) &&
                         explorer.hwndFocus == list;
    std::printf("selected %d of %d: %s (the list %s)\n", static_cast<int>(selected), items,
                first < 0 ? "" : utf::narrow(item_text(list, first)).c_str(), focused ? "focused" : "not focused");
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring_view what = argc >= 2 ? argv[1] : L"";
    if (what == L"keys" && argc == 2) return run_keys_window();
    if (what == L"button" && argc == 3) return print_taskbar_button(argv[2]);
    if (what == L"select" && argc == 3) return select_in_folder(argv[2]);
    if (what == L"controls" && argc == 2) return check_controls();
    if (what == L"menu" && argc == 2) return run_menu_over_desktop();
    std::fprintf(stderr, "usage: wine_shortfalls keys|button CLASS|controls|menu|select FILE\n");
    return 2;
}
