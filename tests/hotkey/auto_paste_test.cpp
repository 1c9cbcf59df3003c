/*
 * Tests that auto_paste lets go of the popup hot key while it types and registers it again
 * afterwards. Through its callback it reports only a hot key it held and could not get back.
 * QuietKeyboard stands in for the real keyboard so the paste runs at once, and a second recording
 * window plays another program that tries to register the same combination.
 */
#include <gtest/gtest.h>

#include "hotkey/binding.hpp"
#include "hotkey/recording_window.hpp"
#include "hotkey/register_hotkey.hpp"
#include "hotkey/send_keys.hpp"

namespace {

using namespace hotkey;

// The error text in the second test names this combination as Ctrl+Alt+Shift+8.
const config::Hotkey kCombination{true, {"ctrl", "alt", "shift"}, "8"};

// A keyboard on which nothing is held and every stroke is taken; `during`
// runs while the hot key is let go.
struct QuietKeyboard : PasteKeyboard {
    std::function<void()> during = [] {};
    bool key_down(uint16_t) override { return false; }
    void sleep_ms(uint32_t) override {}
    bool target_in_front() override { return true; }
    // Runs during before reporting every stroke as sent, so the test acts while the hot key is let
    // go.
    uint32_t send(std::span<const KeyStroke> strokes) override {
        during();
        return static_cast<uint32_t>(strokes.size());
    }
};

struct AutoPasteFixture : testing::Test {
    void SetUp() override {
        config::Config settings;
        settings.hotkey.popup_menu = kCombination;
        shared = config::make_shared_config(settings);
    }
    // Unregistering on both windows keeps a failed test from leaving the combination taken for the
    // next one.
    void TearDown() override {
        ::UnregisterHotKey(window.get(), HOTKEY_ID_POPUP_MENU);
        ::UnregisterHotKey(other.get(), HOTKEY_ID_POPUP_MENU);
    }
    void paste() {
        // Every text auto_paste reports lands in lost.
        auto_paste(window.get(), keyboard, *shared, [&](std::string text) { lost.push_back(std::move(text)); });
    }
    // Returns true only when the second window could register the combination, and then gives it
    // back at once.
    bool other_can_take_it() {
        const bool taken = !register_binding(other.get(), kCombination);
        if (taken) ::UnregisterHotKey(other.get(), HOTKEY_ID_POPUP_MENU);
        return taken;
    }
    test::RecordingWindow window, other;
    std::shared_ptr<config::SharedConfig> shared;
    QuietKeyboard keyboard;
    std::vector<std::string> lost;
};

// During the paste the combination is free; afterwards the first window holds it again and nothing
// is reported.
TEST_F(AutoPasteFixture, TheHotKeyIsRegisteredAgainAfterThePaste) {
    ASSERT_EQ(register_popup_hotkey(window.get(), *shared), std::nullopt);
    bool free_during_paste = false;
    keyboard.during = [&] { free_during_paste = other_can_take_it(); };
    paste();
    EXPECT_TRUE(free_during_paste);
    EXPECT_FALSE(other_can_take_it());
    EXPECT_TRUE(lost.empty());
}

TEST_F(AutoPasteFixture, AHotKeyThePasteTookAwayIsReported) {
    ASSERT_EQ(register_popup_hotkey(window.get(), *shared), std::nullopt);
    // Another program takes the combination while the paste is typed.
    keyboard.during = [&] { ASSERT_EQ(register_binding(other.get(), kCombination), std::nullopt); };
    paste();
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_TRUE(lost[0].starts_with("ホットキー Ctrl+Alt+Shift+8 を登録できません")) << lost[0];
}

TEST_F(AutoPasteFixture, AHotKeyThatWasNotRegisteredIsNotReportedAgain) {
    // The menu window never held the combination, so auto_paste has nothing to restore and nothing
    // to report.
    ASSERT_EQ(register_binding(other.get(), kCombination), std::nullopt);  // taken before the menu opened
    paste();
    EXPECT_TRUE(lost.empty());
}

}  // namespace
