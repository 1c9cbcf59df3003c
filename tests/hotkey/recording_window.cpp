#include "hotkey/recording_window.hpp"

#include "runtime/messages.hpp"
#include "runtime/window_class.hpp"

namespace test {

namespace {

struct Recorder {
    struct Args {
        std::vector<Received>* log;
    };
    static constexpr const wchar_t* class_name = L"TAVIN_TestRecorder";

    Recorder(HWND, Args args) : log(args.log) {}

    LRESULT on_message(HWND window, UINT message, WPARAM wp, LPARAM lp) {
        if (message == WM_HOTKEY || message == app::WM_HOTKEY_WND_KEY_EVENT) {
            log->push_back({message, wp, lp});
            return 0;
        }
        return ::DefWindowProcW(window, message, wp, lp);
    }

    std::vector<Received>* log;
};

}  // namespace

RecordingWindow::RecordingWindow()
    : window_(app::create_window<Recorder>({.style = WS_POPUP, .title = L"TAVIN test"}, {log_.get()}).value_or(nullptr)) {}

bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

void pump_for(std::chrono::milliseconds time) {
    const auto until = std::chrono::steady_clock::now() + time;
    pump_until([&] { return std::chrono::steady_clock::now() >= until; }, time + std::chrono::seconds(1));
}

}  // namespace test
