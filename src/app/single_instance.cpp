#include "app/single_instance.hpp"

#include <chrono>

#include <fmt/format.h>
#include <windows.h>

#include "runtime/message_box.hpp"
#include "runtime/messages.hpp"
#include "win/system_error.hpp"

namespace app {

namespace {

// The running instance may still be starting: its viewer appears within the
// deadline, and it is asked to come forward as soon as it does.
bool bring_running_viewer_forward() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        if (HWND viewer = ::FindWindowW(L"TAVIN_Viewer", nullptr)) {
            DWORD process = 0;
            ::GetWindowThreadProcessId(viewer, &process);
            if (process != 0) ::AllowSetForegroundWindow(process);
            if (::PostMessageW(viewer, WM_APP_SHOW_VIEWER, 0, 0)) return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) return false;
        ::Sleep(100);
    }
}

}  // namespace

bool claim_single_instance() {
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, L"TAVIN_SingleInstanceMutex");
    const DWORD error = ::GetLastError();
    if (!mutex) {
        show_error_box(fmt::format("TAVIN を起動できません（二重起動の確認に失敗しました）。\n\n{}",
                                   win::SystemError::from_win32(error).hresult_text()));
        return false;
    }
    if (error == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(mutex);
        if (!bring_running_viewer_forward())
            show_error_box(
                "TAVIN は起動中ですが、ウィンドウを表示できませんでした。しばらく待ってからもう一度起動してください。");
        return false;
    }
    // The handle stays open until the process ends.
    return true;
}

}  // namespace app
