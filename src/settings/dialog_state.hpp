#pragma once

#include <memory>
#include <vector>

#include <windows.h>

#include "config/config.hpp"
#include "settings/apply_result.hpp"
#include "settings/field_tables.hpp"
#include "settings/filter_rows.hpp"

namespace settings {

// The record of one open settings dialog, kept in the frame's DWLP_USER from
// WM_INITDIALOG to WM_NCDESTROY, which deletes it. Only the user-interface
// thread touches it.
struct SettingsDialogState {
    config::Config initial;  // the base of every edited Config and of every apply; never changed
    std::vector<HWND> pages;  // the six pages in page order; anything else means "not ready"
    std::shared_ptr<const SettingsHost::Apply> apply;
    std::shared_ptr<const SettingsHost::Close> close;
    std::vector<FormatFilterRow> format_rows;
    std::vector<config::WindowFilter> window_rows;
    bool applying = false;       // the apply callback is running
    bool close_pending = false;  // a close was asked for while applying
    bool closing = false;        // the close message is posted
    bool shutting_down = false;  // the program is ending: no more closes or OKs
    bool loading_row = false;    // the row fields are being filled from a row
    bool adding_row = false;     // the program itself adds, deletes or selects a row

    bool ready() const { return pages.size() == page_count; }
};

// The record of a settings frame, or null.
SettingsDialogState* state_of(HWND frame);

// The page of the given index, or null while the record is not ready.
HWND page_of(const SettingsDialogState& state, int index);

}  // namespace settings
