/*
 * Reads and writes dialog controls through Win32 messages, turning text between UTF-8 and UTF-16.
 * A missing control reads as empty text, as unchecked, or as selection -1. DialogControls holds
 * page_count page windows and forwards each PageControls call to the free helpers for the page at
 * that index. An index out of range or a null page turns every call into a no-op.
 */
#include "settings/dialog_controls.hpp"

#include <commctrl.h>

#include "utf/wide.hpp"

namespace settings {
namespace {

std::wstring window_text(HWND window) {
    const int length = ::GetWindowTextLengthW(window);
    // One extra character holds the terminating null; the string is then cut to the count
    // GetWindowTextW copied, which is 0 when it fails.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(window, text.data(), length + 1)));
    return text;
}

bool is_label_with_mnemonic(HWND window) {
    wchar_t class_name[17] = {};
    ::GetClassNameW(window, class_name, 17);
    // lstrcmpiW is used because window class names do not depend on case.
    return ::lstrcmpiW(class_name, L"static") == 0 && window_text(window).find(L"(&") != std::wstring::npos;
}

}  // namespace

void set_item_text(HWND page, int id, std::string_view text) {
    if (HWND item = ::GetDlgItem(page, id)) ::SetWindowTextW(item, utf::widen(text).c_str());
}

std::string get_item_text(HWND page, int id) {
    HWND item = ::GetDlgItem(page, id);
    return item ? utf::narrow(window_text(item)) : std::string();
}

bool item_checked(HWND page, int id) {
    HWND box = ::GetDlgItem(page, id);
    return box && ::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void fill_combo(HWND page, int id, std::span<const std::string_view> choices, int selection) {
    HWND combo = ::GetDlgItem(page, id);
    if (!combo) return;
    for (std::string_view choice : choices)
        ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(utf::widen(choice).c_str()));
    ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
}

void enable_item_with_label(HWND page, int id, bool enabled) {
    HWND item = ::GetDlgItem(page, id);
    if (!item) return;
    ::EnableWindow(item, enabled);
    // The label is taken as the sibling just before the control in z-order.
    if (HWND before = ::GetWindow(item, GW_HWNDPREV); before && is_label_with_mnemonic(before))
        ::EnableWindow(before, enabled);
}

DialogControls DialogControls::of(std::span<const HWND> pages) {
    std::array<HWND, page_count> all{};
    // Pages beyond page_count are ignored, and pages that are not given stay null.
    for (size_t i = 0; i < pages.size() && i < all.size(); ++i) all[i] = pages[i];
    return DialogControls(all);
}

DialogControls DialogControls::single(HWND page, int index) {
    std::array<HWND, page_count> all{};
    // An index out of range gives controls in which every page is null.
    if (index >= 0 && index < page_count) all[static_cast<size_t>(index)] = page;
    return DialogControls(all);
}

HWND DialogControls::page(int index) const {
    return index >= 0 && index < page_count ? pages_[static_cast<size_t>(index)] : nullptr;
}

HWND DialogControls::item(int index, int id) const {
    HWND p = page(index);
    return p ? ::GetDlgItem(p, id) : nullptr;
}

bool DialogControls::checked(int page, int id) const {
    HWND p = this->page(page);
    return p && item_checked(p, id);
}

void DialogControls::set_checked(int page, int id, bool on) {
    if (HWND box = item(page, id)) ::SendMessageW(box, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

std::string DialogControls::text(int page, int id) const {
    HWND p = this->page(page);
    return p ? get_item_text(p, id) : std::string();
}

void DialogControls::set_text(int page, int id, std::string_view text) {
    if (HWND p = this->page(page)) set_item_text(p, id, text);
}

int DialogControls::selection(int page, int id) const {
    HWND combo = item(page, id);
    // -1 also results when nothing is selected, since CB_GETCURSEL then returns CB_ERR.
    return combo ? static_cast<int>(::SendMessageW(combo, CB_GETCURSEL, 0, 0)) : -1;
}

void DialogControls::fill_combo(int page, int id, std::span<const std::string_view> choices, int selection) {
    if (HWND p = this->page(page)) settings::fill_combo(p, id, choices, selection);
}

void DialogControls::set_range(int page, int updown, uint32_t min, uint32_t max) {
    if (HWND spin = item(page, updown))
        ::SendMessageW(spin, UDM_SETRANGE32, static_cast<WPARAM>(min), static_cast<LPARAM>(max));
}

void DialogControls::enable(int page, int id, bool on) {
    if (HWND p = this->page(page)) enable_item_with_label(p, id, on);
}

}  // namespace settings
