#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/apply_result.hpp"
#include "settings/field_tables.hpp"

// What the dialog shows for the outcome of OK.
namespace settings {

// Where the first of a list of issues is shown and fixed.
struct IssueDisplay {
    std::string status;                   // the status line under the pages
    const IssueFocusSpec* spec = nullptr;  // null: neither page nor focus moves
    std::optional<std::size_t> row;       // the filter row to select on the spec's page
    int focus = 0;                        // the control to focus on the spec's page
};

// `checked(page, id)` tells whether a check box of the pages is on. The
// status line holds the first issue, a hint when the control to fix is
// switched off by its box (the box then gets the focus), and the count of
// the other issues.
IssueDisplay plan_issue_display(const std::vector<ValidationIssue>& issues,
                                const std::function<bool(int page, int id)>& checked);

// The status line after an apply that failed or could not run now.
std::string failed_status_text(std::string_view failure);
std::string busy_status_text();

}  // namespace settings
