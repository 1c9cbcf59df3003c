#pragma once

// A hidden top-level window of the calling thread that keeps the hot-key and
// key-event messages it gets.

#include <memory>
#include <vector>

#include <windows.h>

#include "support/wait.hpp"
#include "win/unique.hpp"

namespace test {

struct Received {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};

class RecordingWindow {
public:
    RecordingWindow();
    HWND get() const { return window_.get(); }
    const std::vector<Received>& received() const { return *log_; }
    void clear() { log_->clear(); }

private:
    std::unique_ptr<std::vector<Received>> log_ = std::make_unique<std::vector<Received>>();
    win::UniqueWindow window_;
};

}  // namespace test
