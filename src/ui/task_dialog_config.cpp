/*
 * Widens a TaskDialogText into UTF-16 strings held by the object, and fills a TASKDIALOGCONFIG
 * whose pointers point into those strings. The config is therefore usable only while this object
 * lives, which is why copying is deleted.
 */
#include "ui/task_dialog_config.hpp"

#include "utf/wide.hpp"

namespace ui {

// Ties the ids that callers compare results with to the Windows constants.
static_assert(kCancelButtonId == IDCANCEL && kCloseButtonId == IDCLOSE);

namespace {

// A null pointer makes the dialog leave that part out.
const wchar_t* or_null(const std::wstring& text) { return text.empty() ? nullptr : text.c_str(); }

// CommonButtons::None, like any unlisted value, gives 0: no common buttons.
TASKDIALOG_COMMON_BUTTON_FLAGS common_flags(CommonButtons buttons) {
    switch (buttons) {
    case CommonButtons::Cancel:
        return TDCBF_CANCEL_BUTTON;
    case CommonButtons::Close:
        return TDCBF_CLOSE_BUTTON;
    case CommonButtons::None:
        break;
    }
    return 0;
}

}  // namespace

TaskDialogConfig::TaskDialogConfig(const TaskDialogText& text, HWND owner)
    : window_title_(utf::widen(text.window_title)),
      main_instruction_(utf::widen(text.main_instruction)),
      content_(utf::widen(text.content)),
      expanded_(utf::widen(text.expanded)),
      footer_(utf::widen(text.footer)) {
    // Every label is widened before any c_str pointer is taken, so the vector does not reallocate
    // under the pointers that the second loop stores.
    for (const DialogButton& b : text.buttons) button_texts_.push_back(utf::widen(b.text));
    for (size_t i = 0; i < text.buttons.size(); ++i) buttons_.push_back({text.buttons[i].id, button_texts_[i].c_str()});
    config_.cbSize = sizeof(TASKDIALOGCONFIG);
    config_.hwndParent = owner;
    config_.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config_.dwCommonButtons = common_flags(text.common_buttons);
    config_.pszWindowTitle = or_null(window_title_);
    switch (text.icon) {
    case DialogIcon::Warning:
        config_.pszMainIcon = TD_WARNING_ICON;
        break;
    case DialogIcon::Information:
        config_.pszMainIcon = TD_INFORMATION_ICON;
        break;
    case DialogIcon::Program:
        // With the module handle set, resource 1 is looked up in the executable.
        config_.hInstance = ::GetModuleHandleW(nullptr);
        config_.pszMainIcon = MAKEINTRESOURCEW(1);
        break;
    case DialogIcon::None:
        break;
    }
    config_.pszMainInstruction = or_null(main_instruction_);
    config_.pszContent = or_null(content_);
    config_.cButtons = static_cast<UINT>(buttons_.size());
    // No custom buttons gives a null array with a count of 0.
    config_.pButtons = buttons_.empty() ? nullptr : buttons_.data();
    config_.nDefaultButton = text.default_button;
    config_.pszExpandedInformation = or_null(expanded_);
    config_.pszFooter = or_null(footer_);
}

}  // namespace ui
