#pragma once

// A top-level test window that owns menus the way the program's windows do:
// it forwards the three menu messages to the handlers, records what they were
// asked to draw, and runs a script from a timer while a menu is tracked.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <windows.h>

#include "ui/owner_draw_menu.hpp"

namespace test {

struct DrawnItem {
    const ui::OwnerDrawItem* item;
    UINT state;
};

// What outlives the window: the script and what the window saw.
struct MenuOwnerLog {
    std::vector<DrawnItem> drawn;
    std::vector<LRESULT> menu_char_results;
    int measured = 0;
    // Called from the timer while a menu is open until it returns true.
    std::function<bool(HWND)> step;
    bool timed_out = false;
    // Set when the window's state goes, right after it released its menu bar.
    std::optional<bool> bar_menu_alive_after_release;
    bool saw(const ui::OwnerDrawItem* item) const;
};

struct MenuOwner {
    struct Args {
        std::shared_ptr<MenuOwnerLog> log;
    };
    static constexpr const wchar_t* class_name = L"TAVIN_TestMenuOwner";

    MenuOwner(HWND, Args args) : log(std::move(args.log)) {}
    ~MenuOwner();
    LRESULT on_message(HWND window, UINT message, WPARAM wp, LPARAM lp);

    std::shared_ptr<MenuOwnerLog> log;
    std::optional<ui::MenuRecord> bar;  // as the viewer keeps its menu bar
    int ticks = 0;
};

// An owner window (destroyed with the object) and its state. Hidden by
// default: menus need no visible owner, and Wine waits for a window manager
// when a visible window goes.
class MenuOwnerWindow {
public:
    explicit MenuOwnerWindow(DWORD style = WS_OVERLAPPEDWINDOW, HWND parent = nullptr);
    ~MenuOwnerWindow();
    MenuOwnerWindow(const MenuOwnerWindow&) = delete;
    MenuOwnerWindow& operator=(const MenuOwnerWindow&) = delete;

    HWND get() const { return window_; }
    MenuOwner& state() const;
    MenuOwnerLog& log() const { return *log_; }
    void destroy();

    // TrackPopupMenu with TPM_RETURNCMD at (40, 40), running `step` from a
    // timer until it returns true; a menu still open after 20 s is ended.
    UINT track(HMENU menu, std::function<bool(HWND)> step);

private:
    std::shared_ptr<MenuOwnerLog> log_ = std::make_shared<MenuOwnerLog>();
    HWND window_ = nullptr;
};

}  // namespace test
