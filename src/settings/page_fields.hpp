#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.hpp"
#include "settings/apply_result.hpp"
#include "settings/filter_rows.hpp"

// Moving settings between a `Config` and the controls of the six pages. The
// controls are reached through `PageControls`, so the rules are the same for
// the dialog and for anything else that stands in for it.
namespace settings {

class PageControls {
public:
    virtual ~PageControls() = default;
    // A missing control reads as unchecked, as the empty text or as no
    // selection, and ignores what is set on it.
    virtual bool checked(int page, int id) const = 0;
    virtual void set_checked(int page, int id, bool on) = 0;
    virtual std::string text(int page, int id) const = 0;
    virtual void set_text(int page, int id, std::string_view text) = 0;
    virtual int selection(int page, int id) const = 0;  // -1 for none
    virtual void fill_combo(int page, int id, std::span<const std::string_view> choices, int selection) = 0;
    virtual void set_range(int page, int updown, uint32_t min, uint32_t max) = 0;
    // Enables or disables a control, and with it its mnemonic label.
    virtual void enable(int page, int id, bool on) = 0;
};

// Shows the settings in the pages' fields (the filter lists aside); the row
// fields' action combo gets its choices with the first selected.
void fill_pages(const config::Config& initial, PageControls& controls);

struct PagesRead {
    config::Config edited;
    std::vector<ValidationIssue> issues;  // entries that are not numbers
};

// The settings the pages now show, on the base of `initial`: what no page
// shows keeps its initial value. Entries that are not numbers read as 0 and
// each adds an issue.
PagesRead read_pages(const config::Config& initial, const PageControls& controls,
                     const std::vector<FormatFilterRow>& format_rows,
                     const std::vector<config::WindowFilter>& window_rows);

// Which fields of a page are enabled, and its live texts (the retention
// total, the byte-size text of the total limit).
void update_page_controls(PageControls& controls, int page);

}  // namespace settings
