/*
 * Checks how ui::TaskDialogConfig turns a ui::TaskDialogText into the TASKDIALOGCONFIG that the
 * Win32 task dialog takes. UTF-8 texts come out as wide strings, the icon and common-button enums
 * as TD_* and TDCBF_* values, and custom buttons as a TASKDIALOG_BUTTON array. The first part sets
 * every field and passes an owner window. The table then varies only the icon and the common
 * buttons, with no owner, and checks the fields left empty.
 */
#include "ui/task_dialog_config.hpp"

#include <gtest/gtest.h>

namespace {

TEST(TaskDialogConfig, ButtonsIconsAndTexts) {
    // A bare STATIC window gives hwndParent a real handle to compare against; it is destroyed once
    // the config has been checked.
    HWND owner = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    const ui::TaskDialogText text{
        .window_title = "題",
        .main_instruction = "指示",
        .content = "本文",
        .footer = "脚注",
        .icon = ui::DialogIcon::Warning,
        .buttons = {{1000, "削除"}, {1001, "別"}},
        .common_buttons = ui::CommonButtons::Cancel,
        .default_button = ui::kCancelButtonId,
    };
    ui::TaskDialogConfig dialog(text, owner);
    const TASKDIALOGCONFIG& c = dialog.config();
    EXPECT_EQ(c.cbSize, 160u);
    EXPECT_EQ(c.hwndParent, owner);
    EXPECT_EQ(c.dwFlags, TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW);
    EXPECT_EQ(c.dwCommonButtons, TDCBF_CANCEL_BUTTON);
    // ui::kCancelButtonId comes out as IDCANCEL, the id of the Cancel common button.
    EXPECT_EQ(c.nDefaultButton, IDCANCEL);
    EXPECT_EQ(c.pszMainIcon, TD_WARNING_ICON);
    EXPECT_STREQ(c.pszWindowTitle, L"題");
    EXPECT_STREQ(c.pszMainInstruction, L"指示");
    EXPECT_STREQ(c.pszContent, L"本文");
    EXPECT_STREQ(c.pszFooter, L"脚注");
    EXPECT_EQ(c.pszExpandedInformation, nullptr) << "no expander without details";
    ASSERT_EQ(c.cButtons, 2u);
    EXPECT_EQ(c.pButtons[0].nButtonID, 1000);
    EXPECT_STREQ(c.pButtons[1].pszButtonText, L"別");
    EXPECT_EQ(c.pfCallback, nullptr);
    ::DestroyWindow(owner);

    struct Case {
        ui::DialogIcon icon;
        ui::CommonButtons common;
        PCWSTR main_icon;
        TASKDIALOG_COMMON_BUTTON_FLAGS flags;
        // Only the Program icon expects a module handle: its icon is resource 1 of the running
        // executable, so hInstance must be GetModuleHandleW(nullptr) for that resource id to be
        // found.
        HINSTANCE instance;
    };
    const Case cases[] = {
        {ui::DialogIcon::Information, ui::CommonButtons::Close, TD_INFORMATION_ICON, TDCBF_CLOSE_BUTTON, nullptr},
        {ui::DialogIcon::Program, ui::CommonButtons::Close, MAKEINTRESOURCEW(1), TDCBF_CLOSE_BUTTON,
         ::GetModuleHandleW(nullptr)},
        {ui::DialogIcon::None, ui::CommonButtons::None, nullptr, 0, nullptr},
    };
    for (const Case& k : cases) {
        ui::TaskDialogConfig other({.icon = k.icon, .common_buttons = k.common}, nullptr);
        EXPECT_EQ(other.config().pszMainIcon, k.main_icon);
        EXPECT_EQ(other.config().dwCommonButtons, k.flags);
        EXPECT_EQ(other.config().hInstance, k.instance);
        EXPECT_EQ(other.config().pszContent, nullptr);
        // With no custom buttons, pButtons stays null rather than pointing at an empty array.
        EXPECT_EQ(other.config().pButtons, nullptr);
    }
}

}  // namespace
