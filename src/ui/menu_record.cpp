/*
 * Pairs a Windows menu handle with the owner-draw records that its items point to, and tracks the
 * window on which the handle is set as a menu bar. The factories make the handle and an
 * OwnerDrawMenu for a DPI; set_menu_bar attaches a bar and detach takes it off. While a window is
 * recorded, destruction and move-assignment release the handle instead of destroying it.
 */
#include "ui/owner_draw_menu.hpp"

namespace ui {

MenuRecord::MenuRecord(win::UniqueMenu handle, OwnerDrawMenu items)
    : items_(std::move(items)), handle_(std::move(handle)) {}

std::expected<MenuRecord, win::SystemError> MenuRecord::create_popup(std::uint32_t dpi, bool shows_thumbnails,
                                                                     std::uint32_t thumbnail_size) {
    win::UniqueMenu handle(::CreatePopupMenu());
    if (!handle) return std::unexpected(win::SystemError::last());
    return MenuRecord(std::move(handle), new_owner_draw_menu(dpi, shows_thumbnails, thumbnail_size));
}

std::expected<MenuRecord, win::SystemError> MenuRecord::create_bar(std::uint32_t dpi) {
    win::UniqueMenu handle(::CreateMenu());
    if (!handle) return std::unexpected(win::SystemError::last());
    return MenuRecord(std::move(handle), new_owner_draw_menu(dpi));
}

// The moved-from record forgets its window, so that record no longer releases the bar.
MenuRecord::MenuRecord(MenuRecord&& other) noexcept
    : items_(std::move(other.items_)),
      handle_(std::move(other.handle_)),
      window_(std::exchange(other.window_, nullptr)) {}

MenuRecord& MenuRecord::operator=(MenuRecord&& other) noexcept {
    if (this != &other) {
        // The current handle is released first when it sits on a window, so replacing it does not
        // destroy a menu that window shows.
        let_go_of_attached_handle();
        handle_ = std::move(other.handle_);  // the old handle goes before the old records
        items_ = std::move(other.items_);
        window_ = std::exchange(other.window_, nullptr);
    }
    return *this;
}

MenuRecord::~MenuRecord() { let_go_of_attached_handle(); }

void MenuRecord::let_go_of_attached_handle() {
    // The window destroys its menu bar with itself.
    if (window_) handle_.release();
    window_ = nullptr;
}

std::expected<void, win::SystemError> MenuRecord::detach() {
    // A record not set on a window has nothing to detach.
    if (!window_) return {};
    // A window that is gone has destroyed its menu: the handle is not ours to destroy.
    if (!::IsWindow(window_)) return std::unexpected(win::SystemError::from_win32(ERROR_INVALID_WINDOW_HANDLE));
    // SetMenu is called only while the window still shows this handle; if it shows another menu,
    // the record just forgets the window.
    if (::GetMenu(window_) == handle_.get() && !::SetMenu(window_, nullptr)) {
        return std::unexpected(win::SystemError::last());
    }
    window_ = nullptr;
    return {};
}

std::expected<void, win::SystemError> set_menu_bar(HWND window, std::optional<MenuRecord>& current, MenuRecord bar) {
    // The current bar must belong to this window if it belongs to any.
    if (current && current->window_ && current->window_ != window) {
        return std::unexpected(win::SystemError::from_win32(ERROR_INVALID_PARAMETER));
    }
    // On failure nothing changes: current keeps its window, and bar is dropped when the function
    // returns.
    if (!::SetMenu(window, bar.handle())) return std::unexpected(win::SystemError::last());
    // Recorded only after SetMenu succeeded, so this record releases the handle instead of
    // destroying it while it is shown.
    bar.window_ = window;
    if (current) current->window_ = nullptr;  // SetMenu let go of it without destroying it
    current = std::move(bar);  // releases the old bar
    return {};
}

}  // namespace ui
