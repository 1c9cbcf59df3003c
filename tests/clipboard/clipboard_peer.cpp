// Another process for the clipboard tests.
//   clipboard_peer hold <milliseconds> <event name>
//     opens the clipboard, signals the named event, keeps the clipboard open
//     for that long, then closes it.
#include <cstdlib>
#include <cstring>

#include <windows.h>

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "hold") == 0) {
        const DWORD ms = static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10));
        HANDLE opened = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[3]);
        if (!opened) return 2;
        for (int i = 0; i < 500 && !::OpenClipboard(nullptr); ++i) ::Sleep(10);
        ::SetEvent(opened);
        ::Sleep(ms);
        ::CloseClipboard();
        ::CloseHandle(opened);
        return 0;
    }
    return 1;
}
