/*
 * Creates the hidden popup window of RecordingWindow. Its procedure appends each WM_HOTKEY and
 * key-event message to the log it is given and hands all other messages to DefWindowProcW.
 */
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

// log_ is declared before window_, so the log exists when the window is created and outlives the
// window when it is destroyed.
RecordingWindow::RecordingWindow()
    : window_(app::create_window<Recorder>({.style = WS_POPUP, .title = L"TAVIN test"}, {log_.get()}).value_or(nullptr)) {}

}  // namespace test
