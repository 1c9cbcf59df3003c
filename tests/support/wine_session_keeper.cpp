// Holds a Wine session open while the Windows tests run.
//
// The first program of a Wine session starts the session's helper processes
// (services, devices, the desktop) and they inherit its standard output. When
// that program is a test, the helpers keep the test's output open until the
// session ends, and the test runner counts the whole session as the test's
// time. Started first, with its output going to a file, this program starts
// them instead; its window keeps the desktop open until the Wine server is
// ended. It writes "ready" once the desktop exists.
//
//   wine_session_keeper [no-window-manager]
// With no-window-manager (a virtual display of our own), Wine places and
// activates its windows itself instead of waiting up to two seconds for a
// window manager each time one is hidden. Without it, the user's window
// manager is used again.
#include <cstdio>
#include <cstring>

#include <windows.h>

int main(int argc, char** argv) {
    const bool no_window_manager = argc > 1 && std::strcmp(argv[1], "no-window-manager") == 0;
    constexpr auto key = L"Software\\Wine\\X11 Driver";
    if (no_window_manager) {
        ::RegSetKeyValueW(HKEY_CURRENT_USER, key, L"Managed", REG_SZ, L"N", sizeof L"N");
    } else {
        ::RegDeleteKeyValueW(HKEY_CURRENT_USER, key, L"Managed");
    }

    // A message-only window: no broadcast waits for it and it never takes
    // the focus, but asking for the desktop starts the desktop process.
    if (!::GetDesktopWindow()) return 1;
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (!window) return 1;
    std::puts("ready");
    std::fflush(stdout);
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
    return 0;
}
