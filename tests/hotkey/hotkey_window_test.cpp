#include "hotkey/hotkey_window.hpp"

#include <gtest/gtest.h>

#include <wtsapi32.h>

#include "hotkey/binding.hpp"
#include "hotkey/double_press.hpp"
#include "hotkey/hotkey_thread_fixture.hpp"
#include "hotkey/key_recorder.hpp"
#include "hotkey/modifier_mask.hpp"
#include "hotkey/recording_window.hpp"
#include "hotkey/register_hotkey.hpp"
#include "hotkey/typed_keys.hpp"
#include "runtime/messages.hpp"

namespace {

using namespace hotkey;
using namespace std::chrono_literals;
using test::MenuCall;

const config::Hotkey kCombination{true, {"ctrl", "alt", "shift"}, "6"};

config::Config with_binding(config::Hotkey binding) {
    config::Config settings;
    settings.hotkey.popup_menu = std::move(binding);
    return settings;
}

// Whether another window could take the combination now.
bool combination_free() {
    test::RecordingWindow other;
    const bool free = !register_binding(other.get(), kCombination);
    ::UnregisterHotKey(other.get(), HOTKEY_ID_POPUP_MENU);
    return free;
}

std::optional<HotkeyApplyReport> next_report(test::HotkeyThread& thread) {
    auto event = thread.next_event();
    if (!event || !std::holds_alternative<HotkeyApplyReport>(*event)) return std::nullopt;
    return std::get<HotkeyApplyReport>(*event);
}

TEST(HotkeyThread, RegistersAtStartAndFollowsLiveApplies) {
    test::HotkeyThread thread(with_binding(kCombination));
    ASSERT_TRUE(thread.reply());
    EXPECT_TRUE(thread.reply()->failed_hotkeys.empty());
    EXPECT_FALSE(combination_free());
    wchar_t name[64] = {};
    ::GetClassNameW(thread.window(), name, 64);
    EXPECT_STREQ(name, L"TAVIN_Hotkey");

    // A binding made invalid leaves no hot key, and says why.
    thread.config().replace(with_binding({true, {"ctrl", "super"}, "6"}));
    thread.post(app::WM_HOTKEY_WND_APPLY_SETTINGS, 5);
    auto report = next_report(thread);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->generation, 5u);
    ASSERT_EQ(report->texts.size(), 1u);
    EXPECT_TRUE(report->texts[0].find("「super」") != std::string::npos) << report->texts[0];
    EXPECT_TRUE(combination_free());

    // An apply that works still reports, with no texts.
    thread.config().replace(with_binding(kCombination));
    thread.post(app::WM_HOTKEY_WND_APPLY_SETTINGS, 6);
    EXPECT_EQ(next_report(thread), (HotkeyApplyReport{{}, 6}));
    EXPECT_FALSE(combination_free());

    thread.stop();
    EXPECT_TRUE(combination_free());
}

TEST(HotkeyThread, TheStartReplyListsBindingsThatFailed) {
    test::HotkeyThread thread(with_binding({true, {"alt", "Meta"}, "6"}));
    ASSERT_TRUE(thread.reply());
    EXPECT_EQ(thread.reply()->failed_hotkeys,
              (std::vector<std::string>{
                  "ホットキー Alt+Meta+6 を登録できません（修飾キー「Meta」は alt・ctrl・shift・win のどれでもありません）"}));
}

TEST(HotkeyThread, OneMenuAtATimeWithSettingsDeferredUntilItCloses) {
    test::HotkeyThread thread(with_binding(kCombination));
    thread.post(WM_HOTKEY, HOTKEY_ID_POPUP_MENU);
    ASSERT_EQ(thread.wait_for_menus(1), (std::vector<MenuCall>{{true, MenuKind::Full}}));

    thread.post(app::WM_HOTKEY_WND_SHOW_MENU);
    thread.post(app::WM_HOTKEY_WND_APPLY_SETTINGS, 7);
    thread.post(app::WM_HOTKEY_WND_APPLY_SETTINGS, 8);
    // The hot key pressed again ends the menu, whether or not the user can
    // still reach it, and opens a new one; the tray's request opened none.
    test::type({VK_CONTROL, VK_MENU, VK_SHIFT, '6'});
    EXPECT_EQ(thread.wait_for_menus(2), (std::vector<MenuCall>{{true, MenuKind::Full}, {true, MenuKind::Full}}));
    // Only the later generation, once, between the two menus.
    EXPECT_EQ(next_report(thread), (HotkeyApplyReport{{}, 8}));
    thread.close_menu();
    EXPECT_EQ(thread.next_event(300ms), std::nullopt);
    EXPECT_EQ(thread.wait_for_menus(3, 300ms).size(), 2u);

    // The tray's request opens at the mouse; another hot-key id opens nothing.
    thread.post(WM_HOTKEY, HOTKEY_ID_POPUP_MENU + 1);
    thread.post(app::WM_HOTKEY_WND_SHOW_MENU);
    const auto calls = thread.wait_for_menus(3);
    EXPECT_EQ(calls, (std::vector<MenuCall>{{true, MenuKind::Full}, {true, MenuKind::Full}, {false, MenuKind::Full}}));
    thread.close_menu();
}

// Windows repeats the hot key while it is held (Wine even with MOD_NOREPEAT).
TEST(HotkeyThread, AHeldHotKeyOpensOneMenuAndANewPressAnother) {
    test::HotkeyThread thread(with_binding(kCombination));
    test::type_held({VK_CONTROL, VK_MENU, VK_SHIFT}, '6', 5);
    ASSERT_EQ(thread.wait_for_menus(1).size(), 1u);
    EXPECT_EQ(thread.wait_for_menus(2, 700ms).size(), 1u);
    test::type({VK_CONTROL, VK_MENU, VK_SHIFT, '6'});
    EXPECT_EQ(thread.wait_for_menus(2).size(), 2u);
    EXPECT_EQ(thread.wait_for_menus(3, 700ms).size(), 2u);
    thread.close_menu();
}

TEST(HotkeyThread, ACloseWhileTheMenuShowsEndsItAndTheThread) {
    test::HotkeyThread thread(with_binding(kCombination));
    thread.post(app::WM_HOTKEY_WND_SHOW_MENU);
    ASSERT_EQ(thread.wait_for_menus(1).size(), 1u);
    thread.stop();  // the close message only; the menu is never let go by the test
    EXPECT_TRUE(thread.stopped());
    EXPECT_TRUE(thread.saw_close_pending());
    EXPECT_TRUE(combination_free());
}

// Releases of a modifier, posted as the keyboard hook posts them.
void post_release(test::HotkeyThread& thread, uint32_t generation, uint32_t key, uint32_t time) {
    const KeyEvent event{generation, key, true, time};
    thread.post(app::WM_HOTKEY_WND_KEY_EVENT, static_cast<WPARAM>(key_event_wparam(event)),
                static_cast<LPARAM>(key_event_lparam(event)));
}

TEST(HotkeyThread, DoublePressesRunTheirActions) {
    auto settings = with_binding(kCombination);
    settings.hotkey.double_press_ctrl = config::DoublePressAction::Viewer;
    settings.hotkey.double_press_shift = config::DoublePressAction::MenuPinned;
    test::HotkeyThread thread(settings);

    // The first hook has generation 1; events of another are dropped.
    post_release(thread, 2, kVkControl, 1000);
    post_release(thread, 2, kVkControl, 1100);
    EXPECT_EQ(thread.next_event(500ms), std::nullopt);

    post_release(thread, 1, kVkControl, 2000);
    post_release(thread, 1, kVkControl, 2100);
    auto event = thread.next_event();
    ASSERT_TRUE(event);
    EXPECT_TRUE(std::holds_alternative<ShowViewer>(*event));

    post_release(thread, 1, kVkShift, 3000);
    post_release(thread, 1, kVkShift, 3100);
    EXPECT_EQ(thread.wait_for_menus(1), (std::vector<MenuCall>{{true, MenuKind::PinnedOnly}}));
    // The viewer comes even while the menu shows.
    post_release(thread, 1, kVkControl, 4000);
    post_release(thread, 1, kVkControl, 4100);
    event = thread.next_event();
    ASSERT_TRUE(event);
    EXPECT_TRUE(std::holds_alternative<ShowViewer>(*event));
    thread.close_menu();
}

TEST(HotkeyThread, TheHookFollowsTheSettings) {
    auto settings = with_binding(kCombination);
    settings.hotkey.double_press_ctrl = config::DoublePressAction::MenuHistory;
    test::HotkeyThread thread(settings);

    // Another action set while the hook runs keeps the hook and its generation.
    settings.hotkey.double_press_alt = config::DoublePressAction::Menu;
    thread.config().replace(settings);
    thread.post(app::WM_HOTKEY_WND_APPLY_SETTINGS, 1);
    ASSERT_TRUE(next_report(thread));
    post_release(thread, 1, kVkMenu, 1000);
    post_release(thread, 1, kVkMenu, 1100);
    EXPECT_EQ(thread.wait_for_menus(1), (std::vector<MenuCall>{{true, MenuKind::Full}}));
    thread.close_menu();

    // No action left: the hook stops reporting (it goes on watching the hot
    // key), and a half-counted press is forgotten. Back on, the reports have
    // generation 2 and the old ones' events are dropped. Had either counted,
    // the one release after would be a double press (the waits below only
    // look for one that should not come).
    post_release(thread, 1, kVkControl, 2000);
    settings.hotkey.double_press_ctrl = settings.hotkey.double_press_alt = config::DoublePressAction::None;
    thread.config().replace(settings);
    thread.post(app::WM_HOTKEY_WND_APPLY_SETTINGS, 2);
    ASSERT_TRUE(next_report(thread));
    post_release(thread, 1, kVkControl, 2050);
    settings.hotkey.double_press_ctrl = config::DoublePressAction::MenuHistory;
    thread.config().replace(settings);
    thread.post(app::WM_HOTKEY_WND_APPLY_SETTINGS, 3);
    ASSERT_TRUE(next_report(thread));
    post_release(thread, 1, kVkControl, 2100);
    post_release(thread, 2, kVkControl, 2150);
    EXPECT_EQ(thread.wait_for_menus(2, 1500ms).size(), 1u);

    post_release(thread, 2, kVkControl, 5000);
    post_release(thread, 2, kVkControl, 5100);
    EXPECT_EQ(thread.wait_for_menus(2), (std::vector<MenuCall>{{true, MenuKind::Full}, {true, MenuKind::HistoryOnly}}));
    thread.close_menu();
}

// Keys let go where the keyboard hook does not see them (the secure desktop of
// Win+L or Ctrl+Alt+Del): sent tagged as the program's own input, which the
// hook skips. Windows fires the hot key from the real key state, and each
// next press of it opens a menu.
TEST(HotkeyThread, AKeyReleaseTheHookMissedTakesNoPressAway) {
    test::HotkeyThread thread(with_binding(kCombination));
    struct Case {
        const char* name;
        std::vector<WORD> held;  // pressed where the hook sees them, let go where it does not
        size_t menus;            // that the press opens
    };
    const Case cases[] = {
        {"Win+L", {VK_LWIN}, 0},
        {"Ctrl+Alt+Del", {VK_CONTROL, VK_MENU}, 0},
        {"the hot key itself", {VK_CONTROL, VK_MENU, VK_SHIFT, '6'}, 1},
    };
    size_t menus = 0;
    test::type({VK_CONTROL, VK_MENU, VK_SHIFT, '6'});
    ASSERT_EQ(thread.wait_for_menus(++menus).size(), menus);
    thread.close_menu();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::press(c.held);
        menus += c.menus;
        ASSERT_EQ(thread.wait_for_menus(menus).size(), menus);
        test::release_unseen(c.held);
        test::type({VK_CONTROL, VK_MENU, VK_SHIFT, '6'});
        ASSERT_EQ(thread.wait_for_menus(++menus, 3s).size(), menus);
        thread.close_menu();
    }
}

// The hot key's Alt would be a lone Alt for the window in front: it is masked
// once. When its release goes unseen, the user's next lone Alt is their own.
TEST(HotkeyThread, OnlyTheAltOfAHotKeyJustPressedIsMasked) {
    test::HotkeyThread thread(with_binding(kCombination));
    test::KeyRecorder keys;
    test::type({VK_CONTROL, VK_MENU, VK_SHIFT, '6'});
    ASSERT_EQ(thread.wait_for_menus(1).size(), 1u);
    thread.close_menu();
    ASSERT_TRUE(keys.caught_up());
    EXPECT_EQ(keys.presses(kVkUnassigned), 1u);

    test::press({VK_CONTROL, VK_MENU, VK_SHIFT, '6'});
    ASSERT_EQ(thread.wait_for_menus(2).size(), 2u);
    thread.close_menu();
    test::release_unseen({VK_CONTROL, VK_MENU, VK_SHIFT, '6'});
    test::type({VK_MENU});
    ASSERT_TRUE(keys.caught_up());
    EXPECT_EQ(keys.presses(kVkUnassigned), 1u);
}

// The keyboard-hook thread that runs, as the first menu sees it.
DWORD hook_at_first_menu(test::HotkeyThread& thread) {
    thread.post(app::WM_HOTKEY_WND_SHOW_MENU);
    if (thread.wait_for_menus(1).size() != 1u) return 0;
    thread.close_menu();
    return thread.hook_thread_at_last_menu();
}

// Windows removes a hook that took too long, silently; here its thread is
// ended instead, which takes the hook with it.
bool end_hook_thread(DWORD hook) {
    win::UniqueHandle thread(::OpenThread(SYNCHRONIZE, FALSE, hook));
    return thread && ::PostThreadMessageW(hook, WM_QUIT, 0, 0) &&
           ::WaitForSingleObject(thread.get(), 30000) == WAIT_OBJECT_0;
}

// The next hot key after the hook has gone still opens a menu, sets the
// hook again, and its repeats open nothing more.
TEST(HotkeyThread, AHookThatIsGoneIsSetAgainByTheNextHotKey) {
    test::HotkeyThread thread(with_binding(kCombination));
    const DWORD first_hook = hook_at_first_menu(thread);
    ASSERT_NE(first_hook, 0u);
    ASSERT_TRUE(end_hook_thread(first_hook));

    test::type_held({VK_CONTROL, VK_MENU, VK_SHIFT}, '6', 5);
    ASSERT_EQ(thread.wait_for_menus(2).size(), 2u);
    EXPECT_EQ(thread.wait_for_menus(3, 700ms).size(), 2u);
    const DWORD second_hook = thread.hook_thread_at_last_menu();
    EXPECT_NE(second_hook, 0u);
    EXPECT_NE(second_hook, first_hook);
    thread.close_menu();
    test::type_held({VK_CONTROL, VK_MENU, VK_SHIFT}, '6', 5);
    EXPECT_EQ(thread.wait_for_menus(3).size(), 3u);
    EXPECT_EQ(thread.wait_for_menus(4, 700ms).size(), 3u);
    EXPECT_EQ(thread.hook_thread_at_last_menu(), second_hook);
    thread.close_menu();
}

// The hot key's letter typed alone and under another modifier, seen by the
// hook, then the hook gone: the next hot key is still found unannounced. It
// sets the hook again and masks the Alt it leaves, which would otherwise open
// the menu bar of the window in front.
TEST(HotkeyThread, AHookGoneAfterTheHotKeysLetterWasTypedIsSetAgainAndTheAltMasked) {
    test::HotkeyThread thread(with_binding(kCombination));
    const DWORD first_hook = hook_at_first_menu(thread);
    ASSERT_NE(first_hook, 0u);
    test::KeyRecorder keys;
    test::type({'6'});
    test::type({VK_CONTROL, '6'});
    ASSERT_TRUE(keys.caught_up()) << "the program's hook, called after the recorder's, has seen them";
    ASSERT_TRUE(end_hook_thread(first_hook));

    test::press({VK_CONTROL, VK_MENU, VK_SHIFT, '6'});
    ASSERT_EQ(thread.wait_for_menus(2).size(), 2u);
    const DWORD second_hook = thread.hook_thread_at_last_menu();
    EXPECT_NE(second_hook, 0u);
    EXPECT_NE(second_hook, first_hook);
    thread.close_menu();
    ASSERT_TRUE(keys.caught_up());
    EXPECT_EQ(keys.presses(kVkUnassigned), 1u);
    test::release_unseen({VK_CONTROL, VK_MENU, VK_SHIFT, '6'});
}

// Keys let go while the session is locked never reach a hook: at locking and
// unlocking the hook is set afresh, believing nothing of the keys held, and
// goes on reporting.
TEST(HotkeyThread, LockingAndUnlockingSetTheHookAfresh) {
    auto settings = with_binding(kCombination);
    settings.hotkey.double_press_ctrl = config::DoublePressAction::Viewer;
    test::HotkeyThread thread(settings);
    const DWORD first_hook = hook_at_first_menu(thread);
    ASSERT_NE(first_hook, 0u);

    test::press({VK_LWIN, 'L'});
    thread.post(WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK);
    test::release_unseen({VK_LWIN, 'L'});
    thread.post(WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK);
    // The first hook's key events still queued count for nothing (the
    // apply's report comes after all that was posted before it).
    post_release(thread, 1, kVkControl, 1000);
    post_release(thread, 1, kVkControl, 1100);
    thread.post(app::WM_HOTKEY_WND_APPLY_SETTINGS, 9);
    ASSERT_TRUE(next_report(thread));

    test::type({VK_CONTROL});
    test::type({VK_CONTROL});
    auto event = thread.next_event();
    ASSERT_TRUE(event);
    EXPECT_TRUE(std::holds_alternative<ShowViewer>(*event));
    test::type_held({VK_CONTROL, VK_MENU, VK_SHIFT}, '6', 5);
    ASSERT_EQ(thread.wait_for_menus(2).size(), 2u);
    EXPECT_EQ(thread.wait_for_menus(3, 700ms).size(), 2u);
    EXPECT_NE(thread.hook_thread_at_last_menu(), first_hook);
    thread.close_menu();
}

}  // namespace
