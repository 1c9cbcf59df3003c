#include "hotkey/keyboard_hook.hpp"

#include <gtest/gtest.h>

#include "hotkey/double_press.hpp"
#include "hotkey/paste_keys.hpp"
#include "hotkey/recording_window.hpp"
#include "hotkey/send_keys.hpp"
#include "hotkey/typed_keys.hpp"
#include "runtime/messages.hpp"

namespace {

using namespace hotkey;

// Key events as the hook reported them to the window.
std::vector<KeyEvent> reported(const test::RecordingWindow& window) {
    std::vector<KeyEvent> events;
    for (const auto& r : window.received()) {
        if (r.message == app::WM_HOTKEY_WND_KEY_EVENT) events.push_back(unpack_key_event(r.wparam, r.lparam));
    }
    return events;
}

struct HookFixture : testing::Test {
    void SetUp() override {
        ASSERT_TRUE(window.get());
        publish_hook_target(window.get(), 41);
        auto started = start_key_hook_thread();
        ASSERT_TRUE(started) << started.error();
        hook = std::move(*started);
    }
    void TearDown() override {
        clear_hook_target();
        stop_key_hook_thread(hook);
    }
    test::RecordingWindow window;
    KeyHookThread hook;
};

TEST_F(HookFixture, ReportsOtherProgramsKeysButNotItsOwnTaggedOnes) {
    // The program's own Ctrl+V first: had it been reported, it would arrive
    // before the untagged Ctrl sent after it.
    ASSERT_EQ(send_keystrokes(paste_sequence()), 4u);
    test::type({VK_CONTROL});  // by another program: no tag
    ASSERT_TRUE(test::pump_until([&] { return reported(window).size() >= 2; }));
    test::pump_for(std::chrono::milliseconds(100));

    const auto events = reported(window);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].generation, 41u);
    EXPECT_EQ(events[0].virtual_key, kVkControl);  // left or right Ctrl folded
    EXPECT_FALSE(events[0].released);
    EXPECT_EQ(events[1].virtual_key, kVkControl);
    EXPECT_TRUE(events[1].released);
    EXPECT_LE(events[0].time, events[1].time);
}

TEST(KeyHookThread, StopsAndJoins) {
    auto started = start_key_hook_thread();
    ASSERT_TRUE(started) << started.error();
    EXPECT_NE(started->thread_id, 0u);
    stop_key_hook_thread(*started);
    EXPECT_FALSE(started->thread.joinable());
    stop_key_hook_thread(*started);  // a second stop does nothing
}

}  // namespace
