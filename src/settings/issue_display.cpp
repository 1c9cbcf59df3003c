/*
 * Turns the issues of an OK into a status line and a focus target, using only the first issue
 * besides the count of the rest. It also gives the fixed status texts for an apply that failed or
 * was refused.
 */
#include "settings/issue_display.hpp"

#include <fmt/format.h>

namespace settings {

IssueDisplay plan_issue_display(const std::vector<ValidationIssue>& issues,
                                const std::function<bool(int page, int id)>& checked) {
    IssueDisplay display;
    if (issues.empty()) return display;
    const ValidationIssue& first = issues.front();
    display.status = first.message;
    display.spec = find_issue_focus(first.key);
    // checked is called only when the spec has an enabling box.
    const bool box_off =
        display.spec && display.spec->enabling_box != 0 && !checked(display.spec->page, display.spec->enabling_box);
    if (box_off) display.status += fmt::format("（「{}」をオンにすると直せます）", display.spec->box_label);
    if (issues.size() > 1)
        display.status += fmt::format("\nほかに {} 件の誤りがあります（直して OK を押すと次を示します）", issues.size() - 1);
    if (!display.spec) return display;
    // The row is set only for filter-list pages: a format_filters.limit_size issue on row 3
    // selects row 3 on page 4, while history.max leaves row empty.
    if (filter_list_of_page(display.spec->page)) display.row = first.row;
    // When the enabling box is off, the box gets the focus instead of the control it disables.
    display.focus = box_off ? display.spec->enabling_box : display.spec->control;
    return display;
}

std::string failed_status_text(std::string_view failure) {
    return fmt::format("設定を保存できませんでした: {}", failure);
}

std::string busy_status_text() {
    return "今は反映できません。ほかのダイアログを閉じてから、もう一度 OK を押してください";
}

}  // namespace settings
