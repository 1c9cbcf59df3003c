#pragma once

#include <string>
#include <vector>

#include "config/config.hpp"
#include "settings/apply_result.hpp"

// The working rows of the two filter lists while the dialog is open.
namespace settings {

// A format filter as the user edits it: the limit stays text until OK.
struct FormatFilterRow {
    std::string format_name;
    std::string limit_text;
    config::FilterAction action = config::FilterAction::Add;
    bool save = false;
    bool operator==(const FormatFilterRow&) const = default;
};

std::vector<FormatFilterRow> format_rows_from(const std::vector<config::FormatFilter>& filters);

// What the add button appends: an empty name, added and saved, no limit;
// an empty window row that excludes.
FormatFilterRow new_format_row();
config::WindowFilter new_window_row();

// The texts of a row's list cells, one per column.
std::vector<std::string> format_filter_row_cells(const FormatFilterRow& row);
std::vector<std::string> window_filter_row_cells(const config::WindowFilter& row);

// The rows as settings; a limit that is not a number reads as 0 and adds an
// issue for its row.
std::vector<config::FormatFilter> format_filters_from(const std::vector<FormatFilterRow>& rows,
                                                      std::vector<ValidationIssue>& issues);

}  // namespace settings
