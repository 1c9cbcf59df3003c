// Waits until Wine's clipboard manager runs on the desktop that this program
// runs on, and answers; given a program, then runs it there.
//
// Wine keeps one clipboard manager per window station, in the process of a
// desktop: a desktop started while another one's manager runs (the prefix's
// default desktop, which the first Wine program of a session starts, stays a
// second after its last program) gets its own manager only once that one has
// gone, and a manager that starts takes the X selection over and empties the
// clipboard. Until then, what a program writes to the clipboard is wiped a
// moment later. The scripts wait for this before they call a desktop ready.
//
// Wine closes a desktop a second after the last program on it has ended. A
// program started from here is on this desktop from the moment it is made,
// before this one ends: so the first program of a new desktop is started
// this way, and the desktop is never left without one in between.
//
//   wait_for_clipboard_manager [SECONDS [PROGRAM.exe]]
// Exit code 0 once the manager of this desktop answers; 1, with one line on
// standard error, when it did not within SECONDS (30 when not given). With a
// program (a Windows path), it is then started with this one's standard
// handles and waited for, and its exit code is this one's.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "win/unique.hpp"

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

int run(const wchar_t* program) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    std::wstring command = L"\"" + std::wstring(program) + L"\"";
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(program, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
        std::fprintf(stderr, "wait_for_clipboard_manager: %ls did not start (error %lu)\n", program, ::GetLastError());
        return 1;
    }
    const win::UniqueHandle process(info.hProcess), thread(info.hThread);
    ::WaitForSingleObject(process.get(), INFINITE);
    DWORD code = 1;
    ::GetExitCodeProcess(process.get(), &code);
    return static_cast<int>(code);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const long seconds = argc > 1 ? std::wcstol(argv[1], nullptr, 10) : 30;
    if (seconds <= 0 || argc > 3) {
        std::fputs("usage: wait_for_clipboard_manager [SECONDS [PROGRAM.exe]]\n", stderr);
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
    return argc > 2 ? run(argv[2]) : 0;
}
