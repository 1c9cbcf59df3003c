// Another process for the clipboard tests.
//   clipboard_peer hold <milliseconds> <event prefix> <parent process id>
//     opens the clipboard, signals "<prefix>-opened", and keeps the clipboard
//     open until "<prefix>-release" is signalled, the parent process ends or,
//     unless milliseconds is 0, that long has passed; then closes it.
#include <cstdlib>
#include <cstring>
#include <string>

#include <windows.h>

int main(int argc, char** argv) {
    if (argc != 5 || std::strcmp(argv[1], "hold") != 0) return 1;
    const DWORD ms = static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10));
    const std::string prefix = argv[3];
    HANDLE opened = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, (prefix + "-opened").c_str());
    HANDLE release = ::OpenEventA(SYNCHRONIZE, FALSE, (prefix + "-release").c_str());
    HANDLE parent = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(std::strtoul(argv[4], nullptr, 10)));
    if (!opened || !release || !parent) return 2;

    // Another test process may hold the clipboard for a moment.
    const ULONGLONG give_up = ::GetTickCount64() + 30000;
    while (!::OpenClipboard(nullptr)) {
        if (::GetTickCount64() >= give_up) return 3;
        ::Sleep(10);
    }
    ::SetEvent(opened);
    HANDLE either[] = {release, parent};
    ::WaitForMultipleObjects(2, either, FALSE, ms == 0 ? INFINITE : ms);
    ::CloseClipboard();
    return 0;
}
