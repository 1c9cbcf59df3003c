// Waits until Wine's clipboard manager runs on the desktop that this program
// runs on, and answers.
//
// Wine keeps one clipboard manager per window station, in the process of a
// desktop: a desktop started while another one's manager runs (the prefix's
// default desktop, which the first Wine program of a session starts, stays a
// second after its last program) gets its own manager only once that one has
// gone, and a manager that starts takes the X selection over and empties the
// clipboard. Until then, what a program writes to the clipboard is wiped a
// moment later. The scripts wait for this before they call a desktop ready.
//
//   wait_for_clipboard_manager [SECONDS]
// Exit code 0 once the manager of this desktop answers; 1, with one line on
// standard error, when it did not within SECONDS (30 when not given).
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

// The manager is a message-only window: found among this desktop's only.
bool manager_answers() {
    HWND manager = ::FindWindowExW(HWND_MESSAGE, nullptr, L"__wine_clipboard_manager", nullptr);
    if (!manager) return false;
    // It belongs to the process of this desktop, not to one that is ending.
    DWORD manager_process = 0, desktop_process = 0;
    ::GetWindowThreadProcessId(manager, &manager_process);
    ::GetWindowThreadProcessId(::GetDesktopWindow(), &desktop_process);
    if (manager_process != desktop_process) return false;
    // It takes messages only once its window is made, and it takes the
    // selection over (and empties the clipboard) while its window is made.
    DWORD_PTR ignored = 0;
    return ::SendMessageTimeoutW(manager, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &ignored) != 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const long seconds = argc > 1 ? std::wcstol(argv[1], nullptr, 10) : 30;
    if (seconds <= 0) {
        std::fputs("usage: wait_for_clipboard_manager [SECONDS]\n", stderr);
        return 2;
    }
    // Asking for the desktop window starts the desktop when it is not there.
    if (!::GetDesktopWindow()) {
        std::fputs("wait_for_clipboard_manager: this program has no desktop\n", stderr);
        return 1;
    }
    const ULONGLONG end = ::GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
    while (!manager_answers()) {
        if (::GetTickCount64() >= end) {
            std::fprintf(stderr, "wait_for_clipboard_manager: Wine's clipboard manager did not start on this desktop within %ld s\n",
                         seconds);
            return 1;
        }
        ::Sleep(50);
    }
    return 0;
}
