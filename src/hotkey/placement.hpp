#pragma once

#include <cstdint>
#include <optional>

#include "config/config.hpp"

// Where the pop-up menu opens: at the text caret that the foreground
// thread's own information shows, at the caret that UI Automation finds, or
// at the mouse, as plain values.
namespace hotkey {

struct ScreenPoint {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// The bounding box of every monitor.
struct VirtualScreen {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

bool in_virtual_screen(ScreenPoint point, const VirtualScreen& screen);

// What the foreground thread tells of its caret.
struct ThreadCaretFacts {
    // The caret rectangle's top-left of GetGUIThreadInfo, on the screen: only
    // when a caret window was named and the conversion worked.
    std::optional<ScreenPoint> gui_caret;
    // GetCaretPos in the focus window's coordinates, and the same on the
    // screen when the conversion worked.
    std::optional<ScreenPoint> caret_pos;
    std::optional<ScreenPoint> caret_pos_on_screen;
    VirtualScreen screen;
};

// The caret of GetGUIThreadInfo, else that of GetCaretPos; each only inside
// the virtual screen, and a caret position with neither coordinate above 0
// counts as none (windows without a caret report (0, 0)).
std::optional<ScreenPoint> thread_caret(const ThreadCaretFacts& facts);

enum class Placement { Caret, AskCaretWorker, Mouse };

// The tray's request always opens at the mouse; the hot key and double
// presses follow `menu_position`, asking UI Automation only when the thread
// showed no caret.
Placement choose_placement(bool from_key, config::MenuPosition position, bool has_thread_caret);

// A found caret counts only while the window the menu was opened over is
// still in front: the user may have moved on while UI Automation worked.
std::optional<ScreenPoint> accept_worker_caret(std::optional<ScreenPoint> found, bool same_foreground);

// A DPI that could not be read (0) counts as 96.
uint32_t usable_dpi(uint32_t dpi);

// The side of the menu's thumbnails: 32 at 96 DPI, scaled with bias 32.
int32_t menu_thumbnail_side(uint32_t dpi);

}  // namespace hotkey
