#pragma once

// The hot-key thread started for real, with its real pop-up menu or with a
// menu that only pumps messages (as TrackPopupMenu's modal loop does) until
// the test lets it close.

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "hotkey/hotkey_window.hpp"
#include "runtime/thread.hpp"
#include "support/temp_dir.hpp"

namespace test {

struct MenuCall {
    bool from_key;
    hotkey::MenuKind kind;
    friend bool operator==(const MenuCall&, const MenuCall&) = default;
};

struct HotkeyThreadSetup {
    config::Config settings;
    std::deque<store::HistoryEntry> history;
    store::PinnedList pinned;
    HWND clipboard_owner = nullptr;
    bool real_menu = false;
};

class HotkeyThread {
public:
    explicit HotkeyThread(config::Config settings) : HotkeyThread(HotkeyThreadSetup{std::move(settings)}) {}
    explicit HotkeyThread(HotkeyThreadSetup setup);
    ~HotkeyThread();

    HWND window() const { return started_ && *started_ ? (*started_)->window : nullptr; }
    const hotkey::HotkeyStartReply& reply() const { return *started_; }
    config::SharedConfig& config() { return *config_; }

    void post(UINT message, WPARAM wparam = 0, LPARAM lparam = 0);

    // The next event to the application, waiting up to `deadline`.
    std::optional<hotkey::HotkeyThreadEvent> next_event(std::chrono::milliseconds deadline = std::chrono::seconds(10));

    // Waits until `count` menus have been opened; the calls so far.
    std::vector<MenuCall> wait_for_menus(size_t count, std::chrono::milliseconds deadline = std::chrono::seconds(30));
    bool menu_open() const { return open_; }
    void close_menu() { release_ = true; }
    bool saw_close_pending() const { return saw_close_pending_; }
    // The keyboard-hook thread that ran when the last menu opened; 0 for none.
    DWORD hook_thread_at_last_menu() const { return hook_thread_; }

    // Posts the close message and waits for the thread to end.
    void stop();
    bool stopped() const { return !thread_.joinable(); }
    int wakes() const { return *wakes_; }

private:
    void run_menu(HWND window, hotkey::HotkeyState& state, bool from_key, hotkey::MenuKind kind);

    TempDir dir_;
    std::shared_ptr<config::SharedConfig> config_;
    app::Receiver<hotkey::HotkeyThreadEvent> events_;
    std::optional<hotkey::HotkeyStartReply> started_;
    app::Thread thread_;
    std::mutex mutex_;
    std::vector<MenuCall> calls_;
    std::atomic<bool> open_{false}, release_{false}, saw_close_pending_{false};
    std::atomic<DWORD> hook_thread_{0};
    std::shared_ptr<std::atomic<int>> wakes_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace test
