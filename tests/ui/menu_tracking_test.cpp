#include <gtest/gtest.h>

#include <vector>

#include "menu_owner.hpp"
#include "support/gdi_objects.hpp"
#include "ui/menu_messages.hpp"

namespace {

using ui::BuiltinIcon;

// A menu with all that items can show: numbered labels, icons, a thumbnail, a
// check mark, a separator and a submenu.
struct SampleMenu {
    ui::MenuRecord record = ui::MenuRecord::create_popup(96, true, 32).value();
    const ui::OwnerDrawItem* checked = nullptr;
    const ui::OwnerDrawItem* in_submenu = nullptr;

    SampleMenu() {
        ui::OwnerDrawMenu& menu = record.items();
        const HMENU top = record.handle();
        std::vector<std::uint8_t> thumb(32 * 20 * 4, 180);
        ui::append_owner_draw_item(menu, top, 1, "&1 テキストの項目", 0, ui::builtin_icon(BuiltinIcon::Text));
        ui::append_owner_draw_item(menu, top, 2, "&2 画像", 0, ui::MenuPixels{32, 20, thumb});
        checked = ui::append_owner_draw_item(menu, top, 3, "&3 クリップボードを監視", MF_CHECKED).value();
        ui::append_owner_draw_separator(menu, top);
        const HMENU pinned = ui::append_owner_draw_submenu(menu, top, "ピン留め(&P)", ui::builtin_icon(BuiltinIcon::Pin)).value();
        in_submenu = ui::append_owner_draw_item(menu, pinned, 21, "&1 フォルダの中", 0, ui::builtin_icon(BuiltinIcon::Folder)).value();
        ui::append_owner_draw_item(menu, pinned, 22, "&2 two", 0, ui::builtin_icon(BuiltinIcon::File));
    }
};

TEST(MenuTracking, KeystrokesChooseThroughTheMnemonics) {
    test::MenuOwnerWindow owner;
    SampleMenu sample;
    const UINT chosen = owner.track(sample.record.handle(), [&](HWND window) {
        if (owner.log().drawn.empty()) return false;  // not shown yet
        ::PostMessageW(window, WM_CHAR, L'3', 0);
        return true;
    });
    EXPECT_FALSE(owner.log().timed_out);
    EXPECT_EQ(chosen, 3u);
    EXPECT_GT(owner.log().measured, 0);
    ASSERT_FALSE(owner.log().menu_char_results.empty());
    EXPECT_EQ(owner.log().menu_char_results.back(), MAKELRESULT(2, MNC_EXECUTE));
    // The checked item was asked to draw with its check mark.
    bool drew_checked = false;
    for (const test::DrawnItem& d : owner.log().drawn) drew_checked |= d.item == sample.checked && (d.state & ODS_CHECKED);
    EXPECT_TRUE(drew_checked);
}

TEST(MenuTracking, KeystrokesOpenASubmenuAndChooseInIt) {
    test::MenuOwnerWindow owner;
    SampleMenu sample;
    int stage = 0;
    const UINT chosen = owner.track(sample.record.handle(), [&](HWND window) {
        if (stage == 0 && !owner.log().drawn.empty()) {
            ::PostMessageW(window, WM_CHAR, L'p', 0);
            stage = 1;
        } else if (stage == 1 && owner.log().saw(sample.in_submenu)) {
            ::PostMessageW(window, WM_CHAR, L'1', 0);
            return true;
        }
        return false;
    });
    EXPECT_FALSE(owner.log().timed_out);
    EXPECT_EQ(chosen, 21u);
}

TEST(MenuTracking, EndMenuFromATimerClosesWithoutAChoice) {
    test::MenuOwnerWindow owner;
    SampleMenu sample;
    const UINT chosen = owner.track(sample.record.handle(), [&](HWND) {
        if (owner.log().drawn.empty()) return false;
        ::EndMenu();
        return true;
    });
    EXPECT_FALSE(owner.log().timed_out);
    EXPECT_EQ(chosen, 0u);
}

TEST(MenuTracking, AHundredMenusLeaveNoGdiObjectBehind) {
    test::MenuOwnerWindow owner;
    auto open_and_close = [&] {
        SampleMenu sample;
        owner.log().drawn.clear();
        owner.track(sample.record.handle(), [&](HWND) {
            if (!owner.log().saw(sample.checked)) return false;
            ::EndMenu();
            return true;
        });
        EXPECT_FALSE(owner.log().timed_out);
    };
    open_and_close();  // the first menu makes what the system keeps for all menus
    const std::uint32_t before = test::gdi_object_count();
    ASSERT_GT(before, 0u);
    constexpr std::uint32_t kMenus = 100;
    for (std::uint32_t i = 0; i < kMenus; ++i) open_and_close();
    // Each menu makes a font, icon and thumbnail bitmaps, memory DCs and
    // off-screen bitmaps, so anything it kept would add a hundred or more.
    // While other programs use the display, Wine now and then loads a few
    // objects of its own that it keeps (its default window icons), which a
    // handful allows for.
    constexpr std::uint32_t kSystemsOwn = 8;
    EXPECT_LE(test::gdi_object_count(), before + kSystemsOwn);
    EXPECT_GE(test::gdi_object_count(), before);
}

}  // namespace
