#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A task dialog as plain texts and choices, so that what a dialog says can
// be built and checked apart from the window that shows it.
namespace ui {

enum class DialogIcon : uint8_t {
    None,
    Warning,
    Information,
    Program,  // the program's own icon, resource 1 of the executable
};

// The dialog's own buttons; they answer with the standard ids below.
enum class CommonButtons : uint8_t { None, Cancel, Close };

inline constexpr int kCancelButtonId = 2;  // IDCANCEL
inline constexpr int kCloseButtonId = 8;   // IDCLOSE

struct DialogButton {
    int id;
    std::string text;
    bool operator==(const DialogButton&) const = default;
};

// Empty texts are left out of the dialog; an empty `expanded` means no
// expandable part.
struct TaskDialogText {
    std::string window_title;
    std::string main_instruction;
    std::string content;
    std::string expanded;
    std::string footer;
    DialogIcon icon = DialogIcon::None;
    std::vector<DialogButton> buttons;
    CommonButtons common_buttons = CommonButtons::None;
    int default_button = 0;  // 0: the dialog's own choice

    bool operator==(const TaskDialogText&) const = default;
};

}  // namespace ui
