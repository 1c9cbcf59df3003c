// Names the programs on this desktop that a session's end still waits for:
// one line for each of their visible windows, "TITLE (PROGRAM.exe)", in the
// order of the windows from front to back. Wine's own desktop and taskbar
// (explorer.exe) and the box with which Wine says it waits (wineboot.exe)
// are not among them. scripts/run.sh says these in its terminal while a
// program asks whether to save.
//
//   waiting_programs
// Exit code 0, with no line when none is left.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "utf/wide.hpp"
#include "win/final_path.hpp"
#include "win/process_name.hpp"

namespace {

struct Window {
    std::wstring title;
    std::wstring program;
};

bool wine_own(const std::wstring& program) {
    for (const wchar_t* own : {L"explorer.exe", L"wineboot.exe"}) {
        if (win::same_name(program, own)) return true;
    }
    return false;
}

BOOL CALLBACK collect_window(HWND window, LPARAM data) {
    if (!::IsWindowVisible(window)) return TRUE;
    DWORD process_id = 0;
    ::GetWindowThreadProcessId(window, &process_id);
    const auto program = win::process_file_name(process_id);
    if (!program || wine_own(*program)) return TRUE;
    std::wstring title(static_cast<size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    title.resize(static_cast<size_t>(::GetWindowTextW(window, title.data(), static_cast<int>(title.size()))));
    reinterpret_cast<std::vector<Window>*>(data)->push_back({std::move(title), *program});
    return TRUE;
}

}  // namespace

int wmain() {
    std::vector<Window> windows;
    ::EnumWindows(&collect_window, reinterpret_cast<LPARAM>(&windows));
    for (const auto& [title, program] : windows) {
        const std::string name = utf::narrow(program);
        if (title.empty()) {
            std::printf("a window without a title (%s)\n", name.c_str());
        } else {
            std::printf("%s (%s)\n", utf::narrow(title).c_str(), name.c_str());
        }
    }
    std::fflush(stdout);
    return 0;
}
