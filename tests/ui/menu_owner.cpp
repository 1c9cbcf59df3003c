/*
 * MenuOwner is the state behind a test owner window. on_message logs draw and measure requests and
 * runs the script step from a timer. It forwards every message to ui::handle_menu_message and
 * records its WM_MENUCHAR answers. MenuOwnerWindow creates the window with a shared log and
 * reaches the state through the window's user data. Its track method arms the timer, runs the
 * modal TrackPopupMenu and drains the queue afterwards. Because the log is shared, tests can still
 * read it after the window is gone.
 */
#include "menu_owner.hpp"

#include <algorithm>
#include <stdexcept>

#include "runtime/window_class.hpp"
#include "ui/menu_messages.hpp"

namespace test {
namespace {

constexpr UINT_PTR kScriptTimer = 7;
constexpr UINT kTickMs = 10;
// 20000 ms at 10 ms a tick is 2000 ticks before the menu is ended.
constexpr int kGiveUpTicks = 20000 / kTickMs;

}  // namespace

bool MenuOwnerLog::saw(const ui::OwnerDrawItem* item) const {
    return std::ranges::any_of(drawn, [item](const DrawnItem& d) { return d.item == item; });
}

// The handle is read before the record is released, so IsMenu can then tell whether releasing left
// the menu alive; with no bar the log keeps nullopt.
MenuOwner::~MenuOwner() {
    if (!bar) return;
    HMENU handle = bar->handle();
    bar.reset();
    log->bar_menu_alive_after_release = ::IsMenu(handle) != FALSE;
}

LRESULT MenuOwner::on_message(HWND window, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case WM_DRAWITEM: {
        const auto& draw = *reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        // Only menu items are logged, and itemData is read as the item's OwnerDrawItem record.
        if (draw.CtlType == ODT_MENU) {
            log->drawn.push_back({reinterpret_cast<const ui::OwnerDrawItem*>(draw.itemData), draw.itemState});
        }
        break;
    }
    case WM_MEASUREITEM:
        ++log->measured;
        break;
    case WM_TIMER:
        // Timers other than the script's fall through to the menu handler and DefWindowProcW.
        if (wp != kScriptTimer) break;
        if (++ticks > kGiveUpTicks) {
            log->timed_out = true;
            ::EndMenu();
        } else if (log->step && log->step(window)) {
            log->step = nullptr;
        }
        return 0;
    default:
        break;
    }
    // Drawn and measured items still reach the handler here after being logged.
    if (auto handled = ui::handle_menu_message(window, message, wp, lp)) {
        if (message == WM_MENUCHAR) log->menu_char_results.push_back(*handled);
        return *handled;
    }
    return ::DefWindowProcW(window, message, wp, lp);
}

MenuOwnerWindow::MenuOwnerWindow(DWORD style, HWND parent) {
    auto window = app::create_window<MenuOwner>(
        {.style = style, .title = L"menu owner", .x = 0, .y = 0, .width = 320, .height = 200, .parent = parent},
        {log_});
    if (!window) throw std::runtime_error("cannot create the menu owner window");
    window_ = *window;
}

MenuOwnerWindow::~MenuOwnerWindow() { destroy(); }

void MenuOwnerWindow::destroy() {
    if (window_) ::DestroyWindow(std::exchange(window_, nullptr));
}

MenuOwner& MenuOwnerWindow::state() const {
    // Valid only while window_ exists and its user data holds the MenuOwner.
    return *reinterpret_cast<MenuOwner*>(::GetWindowLongPtrW(window_, GWLP_USERDATA));
}

UINT MenuOwnerWindow::track(HMENU menu, std::function<bool(HWND)> step) {
    log_->step = std::move(step);
    log_->timed_out = false;
    // Resetting the count gives each tracked menu the full 20 seconds.
    state().ticks = 0;
    // No SetForegroundWindow: the keys come through the queue, and taking the
    // foreground would take the focus from tests of other windows on the display.
    ::SetTimer(window_, kScriptTimer, kTickMs, nullptr);
    // With TPM_RETURNCMD the call returns the chosen id, or 0 when the menu closes without a
    // choice, instead of sending WM_COMMAND.
    const UINT chosen = static_cast<UINT>(::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, 40, 40, 0,
                                                           window_, nullptr));
    ::KillTimer(window_, kScriptTimer);
    // The menu window posts its last messages; let them arrive before the next menu.
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    return chosen;
}

}  // namespace test
