// Another process for the actions worker's tests.
//   file_lock_peer <path> <ready event> <release event>
//     opens the file sharing nothing, signals the ready event, and keeps the
//     file open until the release event is signalled (30 s at the most).
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) return 1;
    HANDLE file = ::CreateFileW(argv[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 2;
    HANDLE ready = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2]);
    HANDLE release = ::OpenEventW(SYNCHRONIZE, FALSE, argv[3]);
    if (!ready || !release) return 3;
    ::SetEvent(ready);
    ::WaitForSingleObject(release, 30000);
    ::CloseHandle(file);
    return 0;
}
