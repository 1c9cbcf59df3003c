#include <windows.h>

#include "app/startup.hpp"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const int code = app::run_program();
    // Threads that shut-down does not wait for (a capture in flight, the
    // actions worker) may still run: ending here skips the static destructors
    // they could still be using.
    ::ExitProcess(static_cast<UINT>(code));
}
