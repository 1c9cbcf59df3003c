#pragma once

// The tray thread as the application starts it, with a stand-in for the
// notification area, the command channel read back and the open menu found.

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

#include "runtime/channel.hpp"
#include "runtime/thread.hpp"
#include "runtime/tray_command.hpp"
#include "tray/notify_icon.hpp"

namespace test {

// What the shell is asked, and which icon it holds. It takes icons while it
// accepts them; a restart (Explorer ending) loses them.
class FakeNotificationArea {
public:
    struct Call {
        DWORD command;
        HICON icon;
        bool succeeded;
    };

    tray::NotifyShell shell();
    void set_accepting(bool accepting);
    void restart();
    std::vector<Call> calls() const;
    size_t count(DWORD command) const;
    std::optional<HICON> held_icon() const;
    // The tip of the icon held, as the shell would show it on hovering.
    std::wstring held_tip() const;

private:
    struct State {
        mutable std::mutex mutex;
        bool accepting = true;
        std::optional<HICON> held;
        std::wstring tip;
        std::vector<Call> calls;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

class TrayThread {
public:
    explicit TrayThread(FakeNotificationArea& area, bool watching = false);
    ~TrayThread();
    TrayThread(const TrayThread&) = delete;
    TrayThread& operator=(const TrayThread&) = delete;

    HWND window() const { return window_; }
    // The next command sent, waiting for it until the deadline.
    std::optional<app::TrayCommand> next_command(std::chrono::milliseconds deadline = std::chrono::seconds(30));
    // What was sent up to now, without waiting.
    std::vector<app::TrayCommand> sent_so_far();
    int wakes() const { return wakes_->load(); }
    bool ended() const { return !thread_.joinable() || ::WaitForSingleObject(thread_.handle(), 0) == WAIT_OBJECT_0; }
    // Posts WM_TRAY_CLOSE and waits for the thread, as the application does.
    void stop();

    // The tray's open menu (a visible "#32768" window of the tray thread)
    // once it shows.
    HWND wait_for_menu();
    bool menu_shows() const;

    std::shared_ptr<std::atomic<bool>> watching;
    std::shared_ptr<std::atomic<bool>> icon_shown = std::make_shared<std::atomic<bool>>(false);

private:
    app::Receiver<app::TrayCommand> commands_;
    std::shared_ptr<std::atomic<int>> wakes_ = std::make_shared<std::atomic<int>>(0);
    app::Thread thread_;
    HWND window_ = nullptr;
};

// A key press and release posted to a window of another thread, for its menu loop.
void post_key(HWND window, UINT virtual_key);

}  // namespace test
