/*
 * Converts between config filters and the dialog's editable rows. Format filters become rows whose
 * limit is decimal text, and rows become the texts of their list cells. On the way back each limit
 * text is parsed, and an issue is recorded for every row whose text is not a number.
 */
#include "settings/filter_rows.hpp"

#include <fmt/format.h>

#include "settings/field_tables.hpp"
#include "settings/number_text.hpp"

namespace settings {

std::vector<FormatFilterRow> format_rows_from(const std::vector<config::FormatFilter>& filters) {
    std::vector<FormatFilterRow> rows;
    for (const config::FormatFilter& f : filters)
        rows.push_back({f.format_name, std::to_string(f.limit_size), f.action, f.save});
    return rows;
}

FormatFilterRow new_format_row() { return {"", "0", config::FilterAction::Add, true}; }

config::WindowFilter new_window_row() { return {"", "", true}; }

std::vector<std::string> format_filter_row_cells(const FormatFilterRow& row) {
    return {row.format_name, std::string(filter_action_choices[row.action == config::FilterAction::Add ? 0 : 1]),
            row.save ? "する" : "しない", row.limit_text};
}

std::vector<std::string> window_filter_row_cells(const config::WindowFilter& row) {
    return {row.title, row.class_name, row.ignore ? "する" : "しない"};
}

std::vector<config::FormatFilter> format_filters_from(const std::vector<FormatFilterRow>& rows,
                                                      std::vector<ValidationIssue>& issues) {
    std::vector<config::FormatFilter> filters;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto limit = parse_number_text(rows[i].limit_text);
        if (!limit) {
            issues.push_back({i, fmt::format("形式フィルタの {} 行目: 「上限」に数値を入力してください", i + 1),
                              "format_filters.limit_size"});
        }
        // A filter is still pushed with limit 0 on failure, so the result keeps one entry per row.
        filters.push_back({rows[i].format_name, rows[i].action, rows[i].save, limit.value_or(0)});
    }
    return filters;
}

}  // namespace settings
