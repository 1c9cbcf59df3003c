/*
 * Tests register_binding and register_popup_hotkey against real windows. A registered combination
 * fires WM_HOTKEY under HOTKEY_ID_POPUP_MENU when its keys are sent. Each failure comes back as
 * text, while a binding that is off or has an unusable key gives nothing.
 */
#include "hotkey/register_hotkey.hpp"

#include <gtest/gtest.h>

#include "hotkey/binding.hpp"
#include "hotkey/paste_keys.hpp"
#include "hotkey/recording_window.hpp"
#include "hotkey/send_keys.hpp"

namespace {

using namespace hotkey;

// A combination no desktop of the test machine uses.
const config::Hotkey kCombination{true, {"ctrl", "Alt", "shift"}, "7"};

// Unregisters the popup hot key of the window at scope end, so later tests can register the same
// combination again.
struct Registered {
    explicit Registered(HWND w) : window(w) {}
    ~Registered() { ::UnregisterHotKey(window, HOTKEY_ID_POPUP_MENU); }
    HWND window;
};

TEST(RegisterHotkey, TheKeyPressedReachesTheWindowUnderItsId) {
    test::RecordingWindow window;
    ASSERT_TRUE(window.get());
    ASSERT_EQ(register_binding(window.get(), kCombination), std::nullopt);
    Registered registered(window.get());

    // Ctrl, Alt and Shift by their virtual-key codes 0x11, 0x12 and 0x10, then 7, all pressed and
    // then let go in reverse order.
    const std::vector<KeyStroke> press = {{0x11, false}, {0x12, false}, {0x10, false}, {'7', false},
                                          {'7', true},   {0x10, true},  {0x12, true},  {0x11, true}};
    ASSERT_EQ(send_keystrokes(press), press.size());
    ASSERT_TRUE(test::pump_until([&] { return !window.received().empty(); }));
    EXPECT_EQ(window.received()[0].message, static_cast<UINT>(WM_HOTKEY));
    EXPECT_EQ(window.received()[0].wparam, static_cast<WPARAM>(HOTKEY_ID_POPUP_MENU));
}

TEST(RegisterHotkey, ACombinationTakenElsewhereGivesItsText) {
    test::RecordingWindow first, second;
    ASSERT_EQ(register_binding(first.get(), kCombination), std::nullopt);
    Registered registered(first.get());

    // The second window asks for the combination the first one holds. The text names it as
    // Ctrl+Alt+Shift+7, and more follows the fixed part.
    const auto text = register_binding(second.get(), kCombination);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->starts_with("ホットキー Ctrl+Alt+Shift+7 を登録できません（他のアプリが使っている可能性があります）: "))
        << *text;
    EXPECT_GT(text->size(), std::string_view("ホットキー Ctrl+Alt+Shift+7 を登録できません（他のアプリが使っている可能性があります）: ").size());
}

TEST(RegisterHotkey, AnUnknownModifierWordIsReportedAndNothingRegistered) {
    test::RecordingWindow window, other;
    const config::Hotkey with_meta{true, {"ctrl", "meta", "shift"}, "7"};
    EXPECT_EQ(register_binding(window.get(), with_meta),
              "ホットキー Ctrl+Meta+Shift+7 を登録できません（修飾キー「meta」は alt・ctrl・shift・win のどれでもありません）");
    // Silent as before: off, or a key that is not one letter or digit.
    EXPECT_EQ(register_binding(window.get(), config::Hotkey{false, {"meta"}, "7"}), std::nullopt);
    // F7 is not a single letter or digit, so it is ignored without a message.
    EXPECT_EQ(register_binding(window.get(), config::Hotkey{true, {"ctrl"}, "F7"}), std::nullopt);
    // None of them took a combination: Ctrl+Shift+7 is still free.
    EXPECT_EQ(register_binding(other.get(), config::Hotkey{true, {"ctrl", "shift"}, "7"}), std::nullopt);
    ::UnregisterHotKey(other.get(), HOTKEY_ID_POPUP_MENU);
}

TEST(RegisterHotkey, ReadsTheBindingFromTheSharedSettings) {
    test::RecordingWindow window;
    config::Config settings;
    settings.hotkey.popup_menu = {true, {"Alt", "win"}, "9"};
    const auto shared = config::make_shared_config(settings);
    // Only the first letter of each modifier word is raised in the text: "wIn" becomes "WIn" and
    // "hyper" becomes "Hyper".
    settings.hotkey.popup_menu.modifiers = {"alt", "wIn", "hyper"};
    shared->replace(settings);
    EXPECT_EQ(register_popup_hotkey(window.get(), *shared),
              "ホットキー Alt+WIn+Hyper+9 を登録できません（修飾キー「hyper」は alt・ctrl・shift・win のどれでもありません）");
}

}  // namespace
