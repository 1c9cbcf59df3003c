#pragma once

// Another program's window with a focused text box, on a thread of its own
// that serves its messages, brought to the front.

#include <atomic>
#include <string>

#include <windows.h>

#include "runtime/thread.hpp"

namespace test {

class ForeignEditor {
public:
    ForeignEditor();
    ~ForeignEditor();

    HWND frame() const { return frame_; }
    HWND edit() const { return edit_; }
    // Whether it is the foreground window, waiting for it a while.
    bool in_front() const;
    std::wstring text() const;

private:
    std::atomic<bool> ready_{false};
    HWND frame_ = nullptr;
    HWND edit_ = nullptr;
    app::Thread thread_;
};

}  // namespace test
