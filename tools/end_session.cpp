// Ends the running programs of one name as Windows ends a session: each is
// asked (WM_QUERYENDSESSION) and then told (WM_ENDSESSION) on every one of
// its top-level windows, and, once it has answered, ended, as Windows ends a
// program at that point. scripts/run.sh ends TAVIN this way before it asks
// the other programs of its desktop (wineboot --end-session), because Wine
// asks those one after the other and stops at the first one that waits for
// an answer (an editor asking whether to save): TAVIN, whose copies are
// saved in its answer, must not wait behind it.
//
//   end_session PROGRAM.exe
// One line for each program of the name; exit code 0 when all of them have
// ended (also when none ran), 1 when one has not, 2 for usage.
#include <windows.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "utf/wide.hpp"
#include "win/process_name.hpp"
#include "win/unique.hpp"

namespace {

// For each message: longer than a program should take to save at a
// session's end (TAVIN allows itself 4 s), also when it is busy with
// something else first; a program that takes longer is ended all the same.
constexpr UINT kAnswerLimitMs = 10000;
constexpr DWORD kExitLimitMs = 5000;

using WindowsByProcess = std::map<DWORD, std::vector<HWND>>;

BOOL CALLBACK collect_window(HWND window, LPARAM data) {
    DWORD process_id = 0;
    ::GetWindowThreadProcessId(window, &process_id);
    (*reinterpret_cast<WindowsByProcess*>(data))[process_id].push_back(window);
    return TRUE;
}

// Sends the message to every window; whether all of them answered non-zero
// (a window that does not answer in time counts as agreeing, as it does
// when Windows ends a session). A window whose thread is busy is waited for
// all the same: its program may have copies still to save.
bool send_to_all(const std::vector<HWND>& windows, UINT message, WPARAM wparam) {
    bool all_agree = true;
    for (HWND window : windows) {
        DWORD_PTR answer = TRUE;
        if (::SendMessageTimeoutW(window, message, wparam, 0, SMTO_NORMAL, kAnswerLimitMs, &answer) && !answer)
            all_agree = false;
    }
    return all_agree;
}

// Whether the process has ended (or was gone already).
bool end_program(DWORD process_id, const std::vector<HWND>& windows, const std::string& name) {
    win::UniqueHandle process(::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, process_id));
    if (!process) return true;
    const bool agreed = send_to_all(windows, WM_QUERYENDSESSION, 0);
    send_to_all(windows, WM_ENDSESSION, agreed);
    if (!agreed) {
        std::printf("%s (process %lu) refused to end\n", name.c_str(), process_id);
        return false;
    }
    if (::WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT) ::TerminateProcess(process.get(), 0);
    const bool ended = ::WaitForSingleObject(process.get(), kExitLimitMs) == WAIT_OBJECT_0;
    std::printf("%s (process %lu) %s\n", name.c_str(), process_id, ended ? "ended" : "did not end");
    return ended;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: end_session PROGRAM.exe\n");
        return 2;
    }
    const std::wstring program = argv[1];
    const std::string name = utf::narrow(program);
    WindowsByProcess windows;
    ::EnumWindows(&collect_window, reinterpret_cast<LPARAM>(&windows));
    bool all_ended = true;
    for (const auto& [process_id, its_windows] : windows) {
        if (win::runs_program(process_id, program) && !end_program(process_id, its_windows, name)) all_ended = false;
    }
    std::fflush(stdout);
    return all_ended ? 0 : 1;
}
