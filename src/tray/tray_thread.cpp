/*
 * Runs the tray icon on its own thread. run_body makes the watching icon and creates a hidden
 * TrayWindow. It shows the icon, answers the start reply with the window handle or the error, and
 * then pumps messages until WM_DESTROY posts the quit. TrayWindow feeds shell notifications, its
 * click timer and close requests through TrayInput, and sends the resulting TrayCommands to the
 * owner, calling the wake callback after each. The watching and icon_shown flags are shared
 * atomics that other threads also see.
 */
#include "tray/tray_thread.hpp"

#include <string>
#include <utility>

#include "runtime/messages.hpp"
#include "runtime/window_class.hpp"
#include "tray/tray_input.hpp"
#include "ui/menu_messages.hpp"
#include "ui/monitor_dpi.hpp"
#include "ui/owner_draw_menu.hpp"
#include "ui/rgba_bitmaps.hpp"
#include "utf/stderr_line.hpp"

namespace tray {

namespace {

// Picks the built-in watching-on or watching-off picture and turns its RGBA data into an icon, or
// returns the system error.
std::expected<win::UniqueIcon, win::SystemError> watching_icon(bool watching) {
    return ui::icon_from_rgba(
        ui::builtin_icon(watching ? ui::BuiltinIcon::WatchingOn : ui::BuiltinIcon::WatchingOff));
}

// A ClickTimer on the window's TIMER_TRAY_CLICK timer. SetTimer with the same id replaces a
// running timer, so each start restarts the wait.
class WindowClickTimer final : public ClickTimer {
public:
    explicit WindowClickTimer(HWND window) : window_(window) {}
    void start(uint32_t milliseconds) override { ::SetTimer(window_, TIMER_TRAY_CLICK, milliseconds, nullptr); }
    void stop() override { ::KillTimer(window_, TIMER_TRAY_CLICK); }

private:
    HWND window_;
};

// Everything the window owns: the command sender, the wake callback, the shared flags, the current
// icon and the shell function.
struct TrayArgs {
    app::Sender<app::TrayCommand> commands;
    app::WakeCallback wake;
    std::shared_ptr<std::atomic<bool>> watching;
    std::shared_ptr<std::atomic<bool>> icon_shown;
    win::UniqueIcon icon;
    NotifyShell shell;
};

class TrayWindow {
public:
    using Args = TrayArgs;
    static constexpr const wchar_t* class_name = tray_class_name;

    TrayWindow(HWND, TrayArgs&& args) : args_(std::move(args)) {}

    LRESULT on_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        // The registered id is 0 until registration, and the message != 0 check keeps WM_NULL from
        // matching it. A new taskbar has no icon, so the icon is shown again.
        if (message == taskbar_created_message() && message != 0) {
            show_icon(window);
            return 0;
        }
        // The owner-drawn tray menu's items and mnemonics.
        if (auto handled = ui::handle_menu_message(window, message, wparam, lparam)) return *handled;
        switch (message) {
        case app::WM_TRAY_NOTIFY:
            // lparam carries the mouse message that the shell reports for the icon.
            on_notify(window, static_cast<uint32_t>(lparam));
            return 0;
        case WM_TIMER:
            // Any other timer goes on to DefWindowProcW.
            if (wparam != TIMER_TRAY_CLICK) break;
            on_click_timer(window);
            return 0;
        case app::WM_TRAY_SET_WATCHING:
            set_watching(window, wparam != 0);
            return 0;
        case WM_CLOSE:
        case app::WM_TRAY_CLOSE:
            close(window);
            return 0;
        case WM_DESTROY:
            on_destroy(window);
            return 0;
        default:
            break;
        }
        return ::DefWindowProcW(window, message, wparam, lparam);
    }

    // Modify first: the icon may be there already (a new watching picture,
    // or a taskbar that kept it).
    void show_icon(HWND window) {
        // While the menu shows, the record is built without a tip.
        const auto data = notify_icon_data(window, args_.icon.get(), !menu_shows_);
        if (args_.shell(NIM_MODIFY, data)) {
            args_.icon_shown->store(true);
            return;
        }
        const bool added = args_.shell(NIM_ADD, data);
        // icon_shown records whether the shell holds the icon; set_menu_shows and other threads
        // read it.
        args_.icon_shown->store(added);
        if (!added)
            utf::write_stderr_line("トレイアイコンを通知領域に付けられませんでした（タスクバーができたら付け直します）");
    }

private:
    void send(app::TrayCommand command) {
        args_.commands.send(command);
        // The wake callback lets the receiving side notice the new command; on_destroy clears it.
        if (args_.wake) args_.wake();
    }

    void on_notify(HWND window, uint32_t mouse_message) {
        // The timer object holds only the window handle, so a temporary one per message is enough;
        // the timer itself belongs to the window.
        WindowClickTimer timer(window);
        if (mouse_message == WM_RBUTTONUP) {
            show_menu(window, timer);
        } else if (mouse_message == WM_LBUTTONUP) {
            if (auto command = input_.left_button_up(timer, ::GetDoubleClickTime())) send(*command);
        }
        // A close that came while the menu was open.
        if (input_.destroy_due()) ::DestroyWindow(window);
    }

    void on_click_timer(HWND window) {
        WindowClickTimer timer(window);
        if (auto command = input_.click_timer(timer)) send(*command);
    }

    void show_menu(HWND window, ClickTimer& timer) {
        // A right click that arrives while the menu's modal loop runs returns here without opening
        // a second menu.
        if (!input_.open_menu(timer)) return;
        POINT cursor{};
        ::GetCursorPos(&cursor);
        UINT chosen = 0;
        {
            // The menu is made for the DPI at the cursor.
            auto record = ui::MenuRecord::create_popup(ui::dpi_at_point(cursor));
            if (!record) {
                // menu_closed must still run to clear the menu-open flag, or no later menu could
                // open.
                input_.menu_closed(0);
                return;
            }
            add_menu_items(*record);
            ::SetForegroundWindow(window);
            // The window is brought to the foreground just above so that the menu closes on a
            // click elsewhere. A close that arrived before this point skips the menu, and chosen
            // stays 0.
            if (!input_.close_pending()) {
                set_menu_shows(window, true);
                // TPM_RETURNCMD returns the chosen id, or 0, instead of posting WM_COMMAND. The
                // modal loop keeps dispatching this window's messages, so a close can arrive while
                // the menu is open.
                chosen = static_cast<UINT>(::TrackPopupMenu(record->handle(),
                                                            TPM_RETURNCMD | TPM_BOTTOMALIGN | TPM_RIGHTBUTTON,
                                                            cursor.x, cursor.y, 0, window, nullptr));
                set_menu_shows(window, false);
            }
            // Lets the menu's own clean-up run before anything else.
            ::PostMessageW(window, WM_NULL, 0, 0);
        }  // the Windows menu first, then its item records
        // The command is sent only after the menu and its records are gone.
        if (auto command = input_.menu_closed(chosen)) send(*command);
    }

    // The shell's tip, due a moment after the pointer came to the icon, would
    // come up over the menu's corner: the icon has no tip while the menu shows.
    void set_menu_shows(HWND window, bool shows) {
        menu_shows_ = shows;
        // Only an icon the shell holds is modified; otherwise only the flag changes.
        if (args_.icon_shown->load()) args_.shell(NIM_MODIFY, notify_icon_data(window, args_.icon.get(), !shows));
    }

    // Failures to append leave the item out; the menu shows what it could.
    void add_menu_items(ui::MenuRecord& record) {
        using app::TrayCommand;
        auto& items = record.items();
        const HMENU menu = record.handle();
        // A missing watching flag shows the item unchecked.
        const UINT check = args_.watching && args_.watching->load() ? MF_CHECKED : 0;
        ui::append_owner_draw_item(items, menu, static_cast<UINT_PTR>(TrayCommand::ShowViewer), "ビューアを表示");
        ui::append_owner_draw_item(items, menu, static_cast<UINT_PTR>(TrayCommand::ToggleWatching),
                                   "クリップボードを監視", check);
        ui::append_owner_draw_separator(items, menu);
        ui::append_owner_draw_item(items, menu, static_cast<UINT_PTR>(TrayCommand::Quit), "終了");
    }

    void set_watching(HWND window, bool watching) {
        auto icon = watching_icon(watching);
        // If the new picture cannot be made, the old icon stays as it is.
        if (!icon) return;
        // The old icon goes once the shell shows the new one.
        auto old = std::exchange(args_.icon, std::move(*icon));
        show_icon(window);
    }

    void close(HWND window) {
        // With the menu open, EndMenu ends its modal loop. show_menu then returns, and on_notify
        // destroys the window through destroy_due.
        if (input_.close_now()) {
            ::DestroyWindow(window);
            return;
        }
        ::EndMenu();  // the window goes once the menu code has returned
    }

    void on_destroy(HWND window) {
        // The icon is removed even if it was never shown, and the result is ignored.
        args_.shell(NIM_DELETE, notify_icon_data(window, args_.icon.get()));
        args_.icon_shown->store(false);
        // With the sender reset and the wake callback cleared, no command leaves this window after
        // destroy.
        args_.commands.reset();
        args_.wake = nullptr;
        ::PostQuitMessage(0);
    }

    TrayArgs args_;
    TrayInput input_;
    bool menu_shows_ = false;
};

// Every path answers the reply once: with an error before a window exists, or with the window
// handle after the icon is first shown.
void run_body(TrayStart start) {
    auto reply = std::move(start.reply);
    // A null module handle is reported as the last system error.
    if (!::GetModuleHandleW(nullptr)) {
        reply.send(std::unexpected(win::SystemError::last()));
        return;
    }
    auto icon = watching_icon(start.initial_watching);
    if (!icon) {
        reply.send(std::unexpected(icon.error()));
        return;
    }
    // Without a shell function from the caller, the system's Shell_NotifyIconW is used.
    TrayArgs args{std::move(start.commands), std::move(start.wake), std::move(start.watching),
                  std::move(start.icon_shown), std::move(*icon),
                  start.shell ? std::move(start.shell) : system_notify_shell()};
    // Without a shared flag from the caller, the window keeps a private one.
    if (!args.icon_shown) args.icon_shown = std::make_shared<std::atomic<bool>>(false);
    // A top-level window that is never shown: the shell talks to it.
    auto window = app::create_window<TrayWindow>({.title = tray_class_name}, std::move(args));
    if (!window) {
        reply.send(std::unexpected(window.error()));
        return;
    }
    // The TrayWindow is read back from GWLP_USERDATA. Showing the icon before the reply means
    // icon_shown is already set when the caller gets the handle.
    reinterpret_cast<TrayWindow*>(::GetWindowLongPtrW(*window, GWLP_USERDATA))->show_icon(*window);
    reply.send(*window);
    // The reply is released once it has been answered.
    reply.reset();

    MSG msg;
    // GetMessageW returns 0 on the WM_QUIT from on_destroy and -1 on error; either ends the loop
    // and the thread.
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

}  // namespace

void run_tray_thread(TrayStart start) { run_body(std::move(start)); }

// Runs the same body as run_tray_thread.
void run_recreated_tray_thread(TrayStart start) { run_body(std::move(start)); }

}  // namespace tray
