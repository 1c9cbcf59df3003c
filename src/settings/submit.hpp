#pragma once

#include <vector>

#include <windows.h>

#include "settings/apply_result.hpp"

namespace settings {

// OK: reads the six pages into the settings, reports entries that are not
// numbers itself, and otherwise hands the settings the dialog was opened
// with and the edited ones to the apply callback. Success closes the dialog;
// otherwise the outcome stands in the status line.
void submit_settings(HWND dialog);

// Shows the first issue in the status line, turns to its page, selects its
// filter row and focuses the control that fixes it (or the check box that
// enables that control). No issues: the status line is emptied.
void show_validation_issues(HWND dialog, const std::vector<HWND>& pages, const std::vector<ValidationIssue>& issues);

}  // namespace settings
