#pragma once

// A hidden top-level window of the calling thread that keeps the hot-key and
// key-event messages it gets, and a message pump with a generous deadline.

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include <windows.h>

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

// Serves the calling thread's messages until `done` holds or the deadline
// passes; whether it held.
bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds deadline = std::chrono::seconds(10));

// Serves what is queued now and for a moment after, for checks that
// something did NOT arrive (after something sent later did).
void pump_for(std::chrono::milliseconds time);

}  // namespace test
