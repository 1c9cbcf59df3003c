// The App's window threads: each stopped once, in its order.
#include "app/background_threads.hpp"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "runtime/messages.hpp"
#include "runtime/window_class.hpp"

namespace {

// Names are added from the window threads and read by the test thread, hence the mutex; take
// empties the log, so each check sees only the stops since the previous one.
struct StopLog {
    std::mutex mutex;
    std::vector<std::string> closed;
    void add(std::string name) {
        std::lock_guard lock(mutex);
        closed.push_back(std::move(name));
    }
    std::vector<std::string> take() {
        std::lock_guard lock(mutex);
        return std::exchange(closed, {});
    }
};

// A window thread that ends on its close message, as the tray and hot-key
// threads do.
class ClosingWindow {
public:
    static constexpr wchar_t class_name[] = L"TAVIN_TestClosingWindow";
    struct Args {
        UINT close_message;
        std::string name;
        std::shared_ptr<StopLog> log;
    };
    // The window handle is not kept: on_message is given it with each message.
    ClosingWindow(HWND, Args&& args) : args_(std::move(args)) {}
    // The name is logged before the window is destroyed; WM_DESTROY posts the quit that ends the
    // thread's GetMessageW loop, so the thread then returns.
    LRESULT on_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        if (message == args_.close_message) {
            args_.log->add(args_.name);
            ::DestroyWindow(window);
            return 0;
        }
        if (message == WM_DESTROY) ::PostQuitMessage(0);
        return ::DefWindowProcW(window, message, wparam, lparam);
    }

private:
    Args args_;
};

// The promise hands the new window back to the caller; made is captured by reference, the thread
// touches it only up to set_value, and window.get() waits for that before this function returns. A
// failed create_window yields nullptr.
std::pair<HWND, app::Thread> start_window_thread(UINT close_message, std::string name, std::shared_ptr<StopLog> log) {
    std::promise<HWND> made;
    auto window = made.get_future();
    auto thread = app::start_thread("", [&made, close_message, name, log] {
        app::WindowPlace place;
        place.parent = HWND_MESSAGE;
        auto w = app::create_window<ClosingWindow>(place, {close_message, name, log});
        made.set_value(w ? *w : nullptr);
        MSG msg;
        while (::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
    });
    // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that
    // returns a value.
    EXPECT_TRUE(thread);
    HWND hwnd = window.get();
    EXPECT_TRUE(hwnd);
    return {hwnd, std::move(*thread)};
}

// The tray thread is started first, then the hot-key thread, each with its own close message.
app::BackgroundThreads running_threads(const std::shared_ptr<StopLog>& log) {
    app::BackgroundThreads threads;
    auto [tray_window, tray_thread] = start_window_thread(app::WM_TRAY_CLOSE, "tray", log);
    threads.tray = app::TrayThreadHandle{std::make_shared<std::atomic<bool>>(true), tray_window, std::move(tray_thread)};
    auto [hotkey_window, hotkey_thread] = start_window_thread(app::WM_HOTKEY_WND_CLOSE, "hotkey", log);
    threads.hotkey = app::HotkeyThreadHandle{{"Ctrl+Alt+V"}, hotkey_window, std::move(hotkey_thread)};
    return threads;
}

TEST(BackgroundThreads, ReleasingStopsTrayThenHotKeyOnce) {
    auto log = std::make_shared<StopLog>();
    {
        auto threads = running_threads(log);
        // Dropping stops the tray before the hot key, clears the tray's thread and its icon flag,
        // and empties the failed hot keys.
        app::drop_background_threads(threads);
        EXPECT_EQ(log->take(), (std::vector<std::string>{"tray", "hotkey"}));
        EXPECT_FALSE(threads.tray->thread);
        EXPECT_FALSE(threads.tray->icon_shown);
        EXPECT_TRUE(threads.hotkey->failed_hotkeys.empty());
    }  // its release finds nothing left to stop
    EXPECT_TRUE(log->take().empty());
}

// Shut-down takes the threads out of the App with std::exchange, so once they are stopped,
// releasing both the handles and the App has nothing left to stop.
TEST(BackgroundThreads, AnAppWhoseThreadsShutDownTookStopsNothingMore) {
    auto log = std::make_shared<StopLog>();
    auto settings = config::make_shared_config(config::Config{});
    auto app = app::make_app(settings, "config.toml", nullptr);
    app->background.emplace(running_threads(log));
    EXPECT_TRUE(app::has_tray_icon(*app));

    // Shut-down's order: the hot key first, then the tray.
    auto taken = std::exchange(app->background, std::nullopt);
    app::stop_hotkey_thread(*taken->hotkey);
    app::stop_tray_thread(*taken->tray);
    EXPECT_EQ(log->take(), (std::vector<std::string>{"hotkey", "tray"}));
    taken.reset();
    app.reset();
    EXPECT_TRUE(log->take().empty());
}

TEST(BackgroundThreads, LettingAThreadHandleGoStopsItsThread) {
    auto log = std::make_shared<StopLog>();
    auto threads = running_threads(log);
    auto replaced = running_threads(log);
    { auto hotkey = std::exchange(threads.hotkey, std::nullopt); }
    EXPECT_EQ(log->take(), std::vector<std::string>{"hotkey"});
    threads.tray = std::move(*replaced.tray);  // the tray it held is stopped first
    EXPECT_EQ(log->take(), std::vector<std::string>{"tray"});
    // Moving out leaves replaced.tray without a thread, so resetting it next logs nothing.
    EXPECT_FALSE(replaced.tray->thread) << "moved from: holds no thread any more";
    replaced.tray.reset();
    EXPECT_TRUE(log->take().empty());
    // threads.tray now holds the moved-in tray, so both of these resets stop a running thread, in
    // this order.
    threads.tray.reset();
    replaced.hotkey.reset();
    EXPECT_EQ(log->take(), (std::vector<std::string>{"tray", "hotkey"}));
}

}  // namespace
