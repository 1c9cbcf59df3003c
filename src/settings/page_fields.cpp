/*
 * Moves settings between a Config and the page controls through the field tables (check, numeric,
 * text and combo fields). The hot key's modifier boxes on page 2 and the total limit on page 4 are
 * handled apart. fill_pages writes the controls from a Config, and read_pages rebuilds a Config
 * from the controls while gathering issues. update_page_controls applies one page's enabling rules
 * and recomputes its live texts, and it reads only controls that the other two functions also use.
 */
#include "settings/page_fields.hpp"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "settings/dialog_ids.h"
#include "settings/field_tables.hpp"
#include "settings/modifiers.hpp"
#include "settings/number_text.hpp"
#include "settings/validation.hpp"

namespace settings {
namespace {

// The page that holds the capture total limit and the row fields' action combo.
constexpr int total_limit_page = 4;

void enable_all(PageControls& controls, int page, std::initializer_list<int> ids, bool on) {
    for (int id : ids) controls.enable(page, id, on);
}

}  // namespace

void fill_pages(const config::Config& initial, PageControls& controls) {
    config::Config c = initial;  // the field accessors take a mutable record
    for (const CheckFieldSpec& field : check_fields) controls.set_checked(field.page, field.id, field.field(c));
    for (const NumericFieldSpec& field : numeric_fields) {
        // Each numeric field's up-down gets the setting's range, and its edit gets the current
        // number as decimal text.
        controls.set_range(field.page, field.updown, field.min, field.max);
        controls.set_text(field.page, field.edit, std::to_string(field.get(c)));
    }
    for (const TextFieldSpec& field : text_fields) controls.set_text(field.page, field.id, field.field(c));
    for (const ComboFieldSpec& field : combo_fields)
        controls.fill_combo(field.page, field.id, field.choices, field.get(c));
    for (const ModifierBox& box : modifier_boxes)
        controls.set_checked(2, box.id, holds_modifier(c.hotkey.popup_menu.modifiers, box.name));
    // The action combo starts on its first choice. A row's own values come in when that row is
    // selected, through load_selected_row.
    controls.fill_combo(total_limit_page, IDC_FORMAT_ACTION, filter_action_choices, 0);
    controls.set_text(total_limit_page, IDC_CAPTURE_TOTAL_LIMIT, std::to_string(c.capture_total_limit));
}

PagesRead read_pages(const config::Config& initial, const PageControls& controls,
                     const std::vector<FormatFilterRow>& format_rows,
                     const std::vector<config::WindowFilter>& window_rows) {
    // Starting from a copy of `initial` keeps every setting that no control shows.
    PagesRead read{initial, {}};
    config::Config& c = read.edited;
    for (const CheckFieldSpec& field : check_fields) field.field(c) = controls.checked(field.page, field.id);
    for (const NumericFieldSpec& field : numeric_fields) {
        auto value = parse_number_text(controls.text(field.page, field.edit));
        if (!value) {
            // The issue carries no row index, a message naming the field's label, and the config
            // key of the setting.
            read.issues.push_back(
                {std::nullopt, fmt::format("「{}」に数値を入力してください", field.label), std::string(field.key)});
        } else if (!field.wide && *value > std::numeric_limits<uint32_t>::max()) {
            // A number, only too large for its setting to hold until the range check.
            read.issues.push_back(range_issue(field, *value));
            // After a range issue the stored value becomes 0 rather than a truncated number. For
            // example, 5000000000 in a field that is not wide gives an issue and stores 0.
            value.reset();
        }
        // Failed entries store 0, so `edited` is always complete, and the issues say which entries
        // were not numbers.
        field.set(c, value.value_or(0));
    }
    for (const TextFieldSpec& field : text_fields) field.field(c) = controls.text(field.page, field.id);
    for (const ComboFieldSpec& field : combo_fields) {
        const int last = static_cast<int>(field.choices.size()) - 1;
        // The clamp turns -1 (nothing selected) into the first choice and pulls a stray index into
        // range. With 3 choices, -1 gives 0 and 7 gives 2.
        field.set(c, std::clamp(controls.selection(field.page, field.id), 0, last));
    }
    std::vector<std::string> checked;
    for (const ModifierBox& box : modifier_boxes)
        if (controls.checked(2, box.id)) checked.emplace_back(box.name);
    // read_modifiers keeps the opened words unless some box changed.
    c.hotkey.popup_menu.modifiers = read_modifiers(initial.hotkey.popup_menu.modifiers, checked);

    const auto total = parse_number_text(controls.text(total_limit_page, IDC_CAPTURE_TOTAL_LIMIT));
    if (!total)
        read.issues.push_back({std::nullopt, "「コピーの合計の上限」に数値を入力してください", "capture_total_limit"});
    c.capture_total_limit = total.value_or(0);
    // format_filters_from converts the rows and appends its own issues to the same list.
    c.format_filters = format_filters_from(format_rows, read.issues);
    // Window filter rows are taken as they stand.
    c.window_filters = window_rows;
    return read;
}

void update_page_controls(PageControls& controls, int page) {
    switch (page) {
    case 1: {
        const bool grouping = controls.checked(1, IDC_GROUPING_ENABLED);
        enable_all(controls, 1,
                   {IDC_GROUPING_VISIBLE, IDC_GROUPING_VISIBLE_SPIN, IDC_GROUPING_FOLDERS, IDC_GROUPING_FOLDERS_SPIN,
                    IDC_GROUPING_ITEMS, IDC_GROUPING_ITEMS_SPIN, IDC_GROUPING_NAME_FORMAT},
                   grouping);
        // The sound file field is usable only while the sound on add is checked.
        controls.enable(1, IDC_SOUND_FILE, controls.checked(1, IDC_SOUND_ON_ADD));
        // The total follows the three numbers even while grouping is off.
        controls.set_text(1, IDC_RETENTION_TOTAL,
                          retention_total_text(controls.text(1, IDC_GROUPING_VISIBLE),
                                               controls.text(1, IDC_GROUPING_FOLDERS),
                                               controls.text(1, IDC_GROUPING_ITEMS)));
        break;
    }
    case 2:
        // The modifier boxes and the key follow the hot key's enabled box. The tooltip fields
        // below them follow the tooltip box.
        enable_all(controls, 2, {IDC_HOTKEY_CTRL, IDC_HOTKEY_SHIFT, IDC_HOTKEY_ALT, IDC_HOTKEY_WIN, IDC_HOTKEY_KEY},
                   controls.checked(2, IDC_HOTKEY_ENABLED));
        enable_all(controls, 2,
                   {IDC_TOOLTIP_DELAY, IDC_TOOLTIP_DELAY_SPIN, IDC_TOOLTIP_MAX_CHARS, IDC_TOOLTIP_MAX_CHARS_SPIN,
                    IDC_TOOLTIP_MAX_LINES, IDC_TOOLTIP_MAX_LINES_SPIN},
                   controls.checked(2, IDC_TOOLTIP_ENABLED));
        break;
    case 3:
        // The date and time formats are usable only while date conversion is on.
        enable_all(controls, 3, {IDC_DATE_FORMAT, IDC_TIME_FORMAT}, controls.checked(3, IDC_CONVERT_DATE));
        break;
    case 4:
        // Recomputed on each update, so the size text follows every edit of the limit.
        controls.set_text(4, IDC_CAPTURE_TOTAL_SIZE, format_size_text(controls.text(4, IDC_CAPTURE_TOTAL_LIMIT)));
        break;
    default:
        break;
    }
}

}  // namespace settings
