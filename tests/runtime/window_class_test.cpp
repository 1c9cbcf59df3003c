/*
 * Tests create_window: Recorder logs when its state is made, sees WM_DESTROY and is deleted,
 * showing that the state lives from creation until after destroy. A throw from the state's
 * constructor fails the creation. A throw from a handler is caught inside the window procedure,
 * reported to standard error and panic.log, and answered with 0. On the thread registered as the
 * user-interface thread, a fault also calls the save callback once and then the end callback.
 */
#include "runtime/window_class.hpp"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/data_folder.hpp"
#include "runtime/window_fault.hpp"

namespace {

namespace fs = std::filesystem;

constexpr UINT throw_message = WM_USER + 7;

// Records what happens to its state, in order.
struct Recorder {
    // events points into the test's own vector, which outlives the window; fail_to_make makes the
    // constructor throw.
    struct Args {
        std::vector<std::string>* events;
        bool fail_to_make = false;
    };
    static constexpr const wchar_t* class_name = L"TAVIN_TestRecorder";

    // Throws before recording, so a failed state leaves no trace in events.
    Recorder(HWND, Args args) : events(args.events) {
        if (args.fail_to_make) throw std::runtime_error("cannot make the state");
        events->push_back("made");
    }
    ~Recorder() { events->push_back("deleted"); }

    LRESULT on_message(HWND window, UINT message, WPARAM wp, LPARAM lp) {
        switch (message) {
        case WM_DESTROY:
            events->push_back("destroy");
            return 0;
        case throw_message:
            throw std::runtime_error("fault in a handler");
        default:
            return ::DefWindowProcW(window, message, wp, lp);
        }
    }

    std::vector<std::string>* events;
};

struct WindowClassTest : ::testing::Test {
    fs::path log = app::exe_folder() / "panic.log";
    void SetUp() override { fs::remove(log); }
    void TearDown() override { fs::remove(log); }
};

TEST_F(WindowClassTest, StateLivesFromCreationUntilAfterDestroy) {
    std::vector<std::string> events;
    auto window = app::create_window<Recorder>({.parent = HWND_MESSAGE}, {&events});
    ASSERT_TRUE(window) << window.error();
    // The state is made during creation, before create_window returns.
    EXPECT_EQ(events, std::vector<std::string>{"made"});
    ::DestroyWindow(*window);
    // DestroyWindow runs WM_DESTROY through on_message, and the state is deleted after that.
    EXPECT_EQ(events, (std::vector<std::string>{"made", "destroy", "deleted"}));
    EXPECT_FALSE(fs::exists(log));
}

TEST_F(WindowClassTest, AFaultNeverLeavesTheWindowProcedure) {
    std::vector<std::string> events;
    ::testing::internal::CaptureStderr();

    auto failed = app::create_window<Recorder>({.parent = HWND_MESSAGE}, {&events, true});
    EXPECT_FALSE(failed) << "a state that cannot be made fails the creation";

    auto window = app::create_window<Recorder>({.parent = HWND_MESSAGE}, {&events});
    ASSERT_TRUE(window);
    // The handler's exception is caught before control returns to the system, and the window stays
    // alive.
    EXPECT_EQ(::SendMessageW(*window, throw_message, 0, 0), 0) << "the system's default answer";
    EXPECT_TRUE(::IsWindow(*window));
    ::DestroyWindow(*window);

    const auto err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot make the state"), std::string::npos) << err;
    EXPECT_NE(err.find("fault in a handler"), std::string::npos) << err;
    EXPECT_TRUE(fs::exists(log));
    // The failed first state never recorded and, having thrown in its constructor, never ran its
    // destructor, so only the second window's events appear.
    EXPECT_EQ(events, (std::vector<std::string>{"made", "destroy", "deleted"}));
}

TEST_F(WindowClassTest, AFaultOnTheUserInterfaceThreadSavesOnceAndEndsTheProgram) {
    std::vector<std::string> ends;
    // Registers the calling thread with save and end callbacks that here only record, so the test
    // keeps running after the end call.
    app::set_user_interface_thread(
        {[&] { ends.push_back("saved"); }, [&](UINT code) { ends.push_back("ended " + std::to_string(code)); }});
    std::vector<std::string> events;
    auto window = app::create_window<Recorder>({.parent = HWND_MESSAGE}, {&events});
    ASSERT_TRUE(window);
    ::testing::internal::CaptureStderr();

    ::SendMessageW(*window, throw_message, 0, 0);
    // Save runs before end, which receives code 3.
    EXPECT_EQ(ends, (std::vector<std::string>{"saved", "ended 3"}));
    EXPECT_TRUE(fs::exists(log)) << "reported before the end";

    // A second fault ends again without a second save; a window of another
    // thread only reports its fault.
    ::SendMessageW(*window, throw_message, 0, 0);
    EXPECT_EQ(ends, (std::vector<std::string>{"saved", "ended 3", "ended 3"})) << "saved only once";
    std::thread other([&] {
        auto theirs = app::create_window<Recorder>({.parent = HWND_MESSAGE}, {&events});
        ASSERT_TRUE(theirs);
        // A fault on a thread other than the registered one is answered with 0, like any other
        // handler fault.
        EXPECT_EQ(::SendMessageW(*theirs, throw_message, 0, 0), 0);
        ::DestroyWindow(*theirs);
    });
    other.join();
    EXPECT_EQ(ends.size(), 3u) << "a fault on another thread does not end the program";

    ::DestroyWindow(*window);
    ::testing::internal::GetCapturedStderr();
    // Unregistering keeps later tests from inheriting this thread's save and end callbacks.
    app::clear_user_interface_thread();
}

}  // namespace
