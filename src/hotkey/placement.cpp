/*
 * Makes the placement decisions as plain values. It keeps a thread's caret only inside the virtual
 * screen and chooses caret, UI Automation worker or mouse. It drops a worker's caret once the
 * foreground has changed, and sizes thumbnails by DPI.
 */
#include "hotkey/placement.hpp"

#include "ui/dpi_scale.hpp"

namespace hotkey {

bool in_virtual_screen(ScreenPoint point, const VirtualScreen& screen) {
    // The sums are done in 64 bits so x + width cannot overflow int32. Right and bottom are
    // exclusive.
    const int64_t right = int64_t{screen.x} + screen.width;
    const int64_t bottom = int64_t{screen.y} + screen.height;
    return point.x >= screen.x && point.y >= screen.y && point.x < right && point.y < bottom;
}

std::optional<ScreenPoint> thread_caret(const ThreadCaretFacts& facts) {
    if (facts.gui_caret && in_virtual_screen(*facts.gui_caret, facts.screen)) return facts.gui_caret;
    // A missing caret_pos, or one with neither coordinate above 0, ends the search before the
    // screen position is looked at. Example: (0, 5) passes but (0, 0) does not.
    if (!facts.caret_pos || (facts.caret_pos->x <= 0 && facts.caret_pos->y <= 0)) return std::nullopt;
    if (facts.caret_pos_on_screen && in_virtual_screen(*facts.caret_pos_on_screen, facts.screen)) {
        return facts.caret_pos_on_screen;
    }
    return std::nullopt;
}

Placement choose_placement(bool from_key, config::MenuPosition position, bool has_thread_caret) {
    if (!from_key) return Placement::Mouse;
    switch (position) {
    case config::MenuPosition::Caret:
        // Caret mode falls back to the mouse; CaretUia asks the worker instead.
        return has_thread_caret ? Placement::Caret : Placement::Mouse;
    case config::MenuPosition::CaretUia:
        return has_thread_caret ? Placement::Caret : Placement::AskCaretWorker;
    case config::MenuPosition::Mouse:
        break;
    }
    return Placement::Mouse;
}

std::optional<ScreenPoint> accept_worker_caret(std::optional<ScreenPoint> found, bool same_foreground) {
    if (!same_foreground) return std::nullopt;
    return found;
}

uint32_t usable_dpi(uint32_t dpi) { return dpi == 0 ? 96 : dpi; }

int32_t menu_thumbnail_side(uint32_t dpi) { return ui::scale_bias32(32, usable_dpi(dpi)); }

}  // namespace hotkey
