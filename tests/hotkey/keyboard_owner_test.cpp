/*
 * Checks that remember_keyboard, with a foreign editor in front, reports the editor's frame as the
 * foreground window and its edit control as the focus. It also checks that the reported caret
 * point lies within the edit control's window rectangle.
 */
#include "hotkey/keyboard_owner.hpp"

#include <gtest/gtest.h>

#include "hotkey/foreign_editor.hpp"

namespace {

using namespace hotkey;

TEST(RememberKeyboard, FindsTheFocusAndCaretOfTheThreadInFront) {
    test::ForeignEditor editor;
    ASSERT_TRUE(editor.in_front());

    const auto owner = remember_keyboard();
    EXPECT_EQ(owner.foreground, editor.frame());
    EXPECT_EQ(owner.focus, editor.edit());
    ASSERT_TRUE(owner.caret);
    RECT rect;
    ::GetWindowRect(editor.edit(), &rect);
    EXPECT_GE(owner.caret->x, rect.left);
    EXPECT_LE(owner.caret->x, rect.right);
    EXPECT_GE(owner.caret->y, rect.top);
    EXPECT_LE(owner.caret->y, rect.bottom);
}

}  // namespace
