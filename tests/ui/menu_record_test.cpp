/*
 * Tests who destroys what once a MenuRecord is made. A record owns its HMENU together with the
 * item records, their shared font and their icon bitmaps. A record never attached destroys its
 * menu when it goes. Once set_menu_bar attaches it, the window destroys the menu and the record
 * releases only its item records; detach hands the menu back to the record. Bar builds a sample
 * bar and keeps a weak pointer to the font plus the raw GDI handles, so the tests can watch them
 * after the record is gone.
 */
#include <gtest/gtest.h>

#include <memory>

#include "menu_owner.hpp"

namespace {

// A menu bar with owner-drawn drop-down items, and a watch on its records:
// the font is shared by every item record, so it goes with the last of them.
struct Bar {
    // value() throws if the bar cannot be made, failing the test at construction.
    ui::MenuRecord record = ui::MenuRecord::create_bar(96).value();
    std::weak_ptr<const ui::MenuFont> font = record.items().font;
    // The handle is copied before the record is moved away, so IsMenu can still be asked about it
    // later.
    HMENU handle = record.handle();

    Bar() {
        ui::OwnerDrawMenu& menu = record.items();
        // The drop-down is a plain text submenu of the bar; only its items are owner-drawn.
        const HMENU tools = ui::append_plain_submenu(handle, L"ツール(&T)").value();
        // The icon's raw bitmap is kept so objects_deleted can check it once the record is gone.
        icon_bitmap = ui::append_owner_draw_item(menu, tools, 200, "設定(&S)...", 0,
                                                 ui::builtin_icon(ui::BuiltinIcon::Data))
                          .value()
                          ->icon->bitmap.get();
        ui::append_owner_draw_separator(menu, tools);
        ui::append_owner_draw_item(menu, tools, 203, "最前面に表示(&T)", MF_CHECKED);
        font_handle = menu.font->font;
    }
    HFONT font_handle = nullptr;
    HBITMAP icon_bitmap = nullptr;

    // Whether the GDI objects that only these records own are gone.
    bool objects_deleted() const {
        // GetObjectType returns 0 for a handle that no longer names a GDI object.
        return ::GetObjectType(font_handle) == 0 && ::GetObjectType(icon_bitmap) == 0;
    }
};

using MenuRecordTest = ::testing::Test;

TEST_F(MenuRecordTest, AMenuNeverAttachedIsDestroyedThenItsRecordsFreed) {
    Bar bar;
    EXPECT_TRUE(::IsMenu(bar.handle));
    // Moving the record into a local optional lets reset destroy it while bar still holds the
    // handles to inspect.
    std::optional<ui::MenuRecord> record(std::move(bar.record));
    record.reset();
    EXPECT_FALSE(::IsMenu(bar.handle));
    EXPECT_TRUE(bar.font.expired());
    EXPECT_TRUE(bar.objects_deleted());
}

TEST_F(MenuRecordTest, AnAttachedBarGoesWithItsWindowAndItsRecordsWithTheState) {
    test::MenuOwnerWindow owner;
    Bar bar;
    // set_menu_bar takes the window, the slot that holds its current bar, and the new record, and
    // is truthy on success.
    ASSERT_TRUE(ui::set_menu_bar(owner.get(), owner.state().bar, std::move(bar.record)));
    ASSERT_TRUE(owner.state().bar);
    EXPECT_EQ(owner.state().bar->window(), owner.get());
    EXPECT_EQ(::GetMenu(owner.get()), bar.handle);
    EXPECT_FALSE(bar.font.expired());
    EXPECT_FALSE(bar.objects_deleted());

    owner.destroy();
    // The state let go of its records but left the menu to the window, which
    // destroyed it with itself.
    EXPECT_EQ(owner.log().bar_menu_alive_after_release, std::optional<bool>(true));
    EXPECT_FALSE(::IsMenu(bar.handle));
    EXPECT_TRUE(bar.font.expired());
    EXPECT_TRUE(bar.objects_deleted());
}

// The second call replaces the record in the slot, and the first record goes with its menu.
TEST_F(MenuRecordTest, ReplacingABarDestroysTheOldOne) {
    test::MenuOwnerWindow owner;
    Bar first;
    Bar second;
    ASSERT_TRUE(ui::set_menu_bar(owner.get(), owner.state().bar, std::move(first.record)));
    ASSERT_TRUE(ui::set_menu_bar(owner.get(), owner.state().bar, std::move(second.record)));
    EXPECT_EQ(::GetMenu(owner.get()), second.handle);
    EXPECT_FALSE(::IsMenu(first.handle));
    EXPECT_TRUE(first.font.expired());
    EXPECT_TRUE(first.objects_deleted());
    EXPECT_TRUE(::IsMenu(second.handle));
    EXPECT_FALSE(second.font.expired());
}

// After detach the menu is no longer the window's, so destroying the record destroys the menu. The
// slot is empty when the window goes, so its destructor logs nothing.
TEST_F(MenuRecordTest, ABarTakenBackIsTheRecordsToDestroy) {
    test::MenuOwnerWindow owner;
    Bar bar;
    ASSERT_TRUE(ui::set_menu_bar(owner.get(), owner.state().bar, std::move(bar.record)));
    std::optional<ui::MenuRecord> taken = std::move(owner.state().bar);
    // A moved-from std::optional stays engaged with a moved-from record, so reset is what actually
    // empties the slot.
    owner.state().bar.reset();
    ASSERT_TRUE(taken->detach());
    EXPECT_EQ(::GetMenu(owner.get()), nullptr);
    EXPECT_EQ(taken->window(), nullptr);
    taken.reset();
    EXPECT_FALSE(::IsMenu(bar.handle));
    EXPECT_TRUE(bar.font.expired());
    EXPECT_TRUE(bar.objects_deleted());
    owner.destroy();
    EXPECT_EQ(owner.log().bar_menu_alive_after_release, std::nullopt);
}

TEST_F(MenuRecordTest, WhenSetMenuFailsTheNewBarIsDestroyedAndTheOldStays) {
    test::MenuOwnerWindow parent;
    // Child windows cannot have a menu bar.
    test::MenuOwnerWindow child(WS_CHILD, parent.get());
    Bar bar;
    Bar refused;
    ASSERT_TRUE(ui::set_menu_bar(parent.get(), parent.state().bar, std::move(bar.record)));
    // The call fails, the refused record is destroyed, and the parent's slot and menu stay as they
    // were.
    EXPECT_FALSE(ui::set_menu_bar(child.get(), parent.state().bar, std::move(refused.record)));
    EXPECT_FALSE(::IsMenu(refused.handle));
    EXPECT_TRUE(refused.font.expired());
    EXPECT_TRUE(refused.objects_deleted());
    ASSERT_TRUE(parent.state().bar);
    EXPECT_EQ(parent.state().bar->handle(), bar.handle);
    EXPECT_EQ(::GetMenu(parent.get()), bar.handle);

    // A bar that belongs to another window is not the one replaced.
    test::MenuOwnerWindow other;
    Bar stray;
    // The slot's bar belongs to parent, not to other, so nothing is set on other and the new
    // record is destroyed.
    EXPECT_FALSE(ui::set_menu_bar(other.get(), parent.state().bar, std::move(stray.record)));
    EXPECT_FALSE(::IsMenu(stray.handle));
    EXPECT_EQ(::GetMenu(other.get()), nullptr);
    EXPECT_EQ(::GetMenu(parent.get()), bar.handle);
}

}  // namespace
