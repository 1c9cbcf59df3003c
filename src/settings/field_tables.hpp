#pragma once

// Where each setting stands in the dialog: the pages, the controls bound to
// settings, the number fields with their ranges, where each issue key is
// fixed, and the two filter lists.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "config/config.hpp"

namespace settings {

inline constexpr int page_count = 6;

struct SettingsPageSpec {
    int resource;
    std::string_view tab_text;
};
extern const std::array<SettingsPageSpec, page_count> settings_pages;

// A number edit with its up-down control. `history.add_interval_ms` is the
// only one whose setting is 64 bits wide; the others are 32.
struct NumericFieldSpec {
    std::string_view key;
    std::string_view label;
    int page;
    int edit;
    int updown;
    uint32_t min;
    uint32_t max;
    bool wide;
    uint64_t (*get)(const config::Config&);
    void (*set)(config::Config&, uint64_t);
};
extern const std::array<NumericFieldSpec, 10> numeric_fields;

struct CheckFieldSpec {
    int page;
    int id;
    bool& (*field)(config::Config&);
};
// Every check box bound to a boolean setting, in the order they are filled
// and read.
extern const std::array<CheckFieldSpec, 17> check_fields;

struct TextFieldSpec {
    int page;
    int id;
    std::string& (*field)(config::Config&);
};
extern const std::array<TextFieldSpec, 8> text_fields;

struct ComboFieldSpec {
    int page;
    int id;
    std::span<const std::string_view> choices;
    int (*get)(const config::Config&);
    void (*set)(config::Config&, int);
};
extern const std::array<ComboFieldSpec, 6> combo_fields;

// The two choices of a filter action ("取り込む", "無視").
extern const std::array<std::string_view, 2> filter_action_choices;

// A check box per modifier word, in the order the dialog writes them.
struct ModifierBox {
    std::string_view name;
    int id;
};
extern const std::array<ModifierBox, 4> modifier_boxes;

// Where the problem of an issue key is fixed: the page, the check box that
// enables the control (0 for none) with its label, and the control.
struct IssueFocusSpec {
    std::string_view key;
    int page;
    int enabling_box;
    std::string_view box_label;
    int control;
};
extern const std::array<IssueFocusSpec, 16> issue_focus_specs;

const IssueFocusSpec* find_issue_focus(std::string_view key);

struct ColumnSpec {
    std::string_view text;
    int percent;  // the last column takes what is left
};

struct FilterListSpec {
    std::span<const int> edits;  // the first one gets the focus after adding a row
    std::span<const ColumnSpec> columns;
    int page;
    int list;
    int add_button;
    int delete_button;
    int check_box;  // the row's check box: save or ignore
};
extern const FilterListSpec format_list_spec;
extern const FilterListSpec window_list_spec;

// The filter list of a page, or null.
const FilterListSpec* filter_list_of_page(int page);

}  // namespace settings
