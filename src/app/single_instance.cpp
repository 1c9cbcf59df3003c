#include "app/single_instance.hpp"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>
#include <windows.h>

#include "runtime/message_box.hpp"
#include "runtime/messages.hpp"
#include "win/system_error.hpp"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr wchar_t kViewerClass[] = L"TAVIN_Viewer";
// Set on the viewer from the start of shut-down: a viewer with it still
// answers its messages for a while, but will not stay.
constexpr wchar_t kEndingMark[] = L"TAVIN_Ending";

// How long a running instance may take to appear (it may still be starting),
// and how long one seen shutting down may take to end.
constexpr auto kFindLimit = 30s;
constexpr auto kEndLimit = 60s;
// A viewer that does not answer in this time is asked again later.
constexpr UINT kAnswerLimitMs = 2000;

enum class Answer { Shown, Ending, None };

bool is_ending(HWND viewer) { return !::IsWindow(viewer) || ::GetPropW(viewer, kEndingMark) != nullptr; }

// Asks one viewer to come forward and waits for it to have done so. A
// posted request would count as done even when nobody is left to read it:
// the instance may be past its message loop, on its way out.
Answer ask_to_show(HWND viewer) {
    if (is_ending(viewer)) return Answer::Ending;
    DWORD process = 0;
    ::GetWindowThreadProcessId(viewer, &process);
    if (process != 0) ::AllowSetForegroundWindow(process);
    DWORD_PTR ignored = 0;
    const bool answered =
        ::SendMessageTimeoutW(viewer, WM_APP_SHOW_VIEWER, 0, 0, SMTO_ABORTIFHUNG, kAnswerLimitMs, &ignored) != 0;
    // Its shut-down may have begun while the request waited.
    if (is_ending(viewer)) return Answer::Ending;
    return answered ? Answer::Shown : Answer::None;
}

// Every viewer window there is, until one has come forward.
Answer ask_running_viewers() {
    Answer seen = Answer::None;
    for (HWND viewer = ::FindWindowExW(nullptr, nullptr, kViewerClass, nullptr); viewer;
         viewer = ::FindWindowExW(nullptr, viewer, kViewerClass, nullptr)) {
        const Answer answer = ask_to_show(viewer);
        if (answer == Answer::Shown) return answer;
        if (answer == Answer::Ending) seen = answer;
    }
    return seen;
}

}  // namespace

bool claim_single_instance() {
    auto deadline = Clock::now() + kFindLimit;
    bool ending_seen = false;
    for (;;) {
        HANDLE mutex = ::CreateMutexW(nullptr, FALSE, L"TAVIN_SingleInstanceMutex");
        const DWORD error = ::GetLastError();
        if (!mutex) {
            show_error_box(fmt::format("TAVIN を起動できません（二重起動の確認に失敗しました）。\n\n{}",
                                       win::SystemError::from_win32(error).hresult_text()));
            return false;
        }
        // The handle stays open until the process ends.
        if (error != ERROR_ALREADY_EXISTS) return true;
        ::CloseHandle(mutex);

        const Answer answer = ask_running_viewers();
        if (answer == Answer::Shown) return false;
        // The instance that is ending lets go of the mutex when its process
        // ends; then this one takes it and starts.
        if (answer == Answer::Ending && !ending_seen) {
            ending_seen = true;
            deadline = std::max(deadline, Clock::now() + kEndLimit);
        }
        if (Clock::now() >= deadline) {
            show_error_box(
                "TAVIN は起動中ですが、ウィンドウを表示できませんでした。しばらく待ってからもう一度起動してください。");
            return false;
        }
        ::Sleep(100);
    }
}

void mark_instance_ending(HWND viewer) {
    if (viewer) ::SetPropW(viewer, kEndingMark, reinterpret_cast<HANDLE>(1));
}

void clear_instance_ending(HWND viewer) {
    if (viewer) ::RemovePropW(viewer, kEndingMark);
}

}  // namespace app
