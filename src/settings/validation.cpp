/*
 * Checks edited settings before they are applied and collects every problem as an issue: an
 * optional filter row, a message and the settings key. validate_settings appends every check's
 * issues to one vector in a fixed order: numeric ranges, the hot key, the sound file, the total
 * capture limit, then the filter rows. The local-path test is passed in, so none of these checks
 * touch a drive themselves.
 */
#include "settings/validation.hpp"

#include <cstdint>
#include <limits>

#include <fmt/format.h>

#include "settings/field_tables.hpp"
#include "utf/chars.hpp"

namespace settings {
namespace {

// The largest value a TOML integer (and so config.toml) can hold.
constexpr uint64_t toml_integer_max = std::numeric_limits<int64_t>::max();

// Only ASCII digits and letters pass, so any byte of a multi-byte UTF-8 character fails.
bool is_ascii_alphanumeric(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Each field of numeric_fields is read through its getter and checked against its inclusive
// bounds. Each field outside them adds one issue.
void check_ranges(const config::Config& c, std::vector<ValidationIssue>& issues) {
    for (const NumericFieldSpec& field : numeric_fields) {
        const uint64_t value = field.get(c);
        if (value < field.min || value > field.max) issues.push_back(range_issue(field, value));
    }
}

void check_hotkey(const config::Hotkey& hotkey, std::vector<ValidationIssue>& issues) {
    // A disabled hot key is not checked, so any key text passes while it is off.
    if (!hotkey.enabled) return;
    // The key must be exactly one byte from 0-9, A-Z or a-z: an empty key, "F1" or a full-width
    // letter gives the issue.
    if (hotkey.key.size() != 1 || !is_ascii_alphanumeric(hotkey.key[0])) {
        issues.push_back({std::nullopt,
                          "ホットキーのキー欄には半角英数字1文字を入力してください（現在の値では登録されません）",
                          "hotkey.popup_menu.key"});
    }
}

void check_filters(const config::Config& c, std::vector<ValidationIssue>& issues) {
    for (size_t i = 0; i < c.format_filters.size(); ++i) {
        const config::FormatFilter& row = c.format_filters[i];
        // A limit above int64's maximum, 9223372036854775807, cannot be written as a TOML integer.
        if (row.limit_size > toml_integer_max) {
            issues.push_back({i, fmt::format("形式フィルタの {} 行目: 「上限」は {} 以下で入力してください", i + 1,
                                             toml_integer_max),
                              "format_filters.limit_size"});
        }
        // A blank name ends this row's checks, so it is never also reported as a duplicate. The
        // size issue, checked first, can still come with it.
        if (utf::trim_space(row.format_name).empty()) {
            issues.push_back(
                {i, fmt::format("形式フィルタの {} 行目: 形式名を入力してください", i + 1), "format_filters.format_name"});
            continue;
        }
        // Names are compared exactly, without trimming, and only with earlier rows. With rows 1 to
        // 3 all "PNG", row 2 and row 3 are each reported as equal to row 1, because the loop
        // breaks at the first match.
        for (size_t j = 0; j < i; ++j) {
            if (c.format_filters[j].format_name != row.format_name) continue;
            issues.push_back({i,
                              fmt::format("形式フィルタの {} 行目: 形式名「{}」は {} 行目と同じです（最初の行だけが使われます）",
                                          i + 1, row.format_name, j + 1),
                              "format_filters.format_name"});
            break;
        }
    }
    for (size_t i = 0; i < c.window_filters.size(); ++i) {
        const config::WindowFilter& row = c.window_filters[i];
        // Only a row with both fields empty is reported. Unlike the format name, a title of blanks
        // counts as filled.
        if (!row.title.empty() || !row.class_name.empty()) continue;
        issues.push_back({i, fmt::format("ウィンドウフィルタの {} 行目: タイトルかクラス名を入力してください", i + 1),
                          "window_filters.title"});
    }
}

}  // namespace

// The message shows the field's label, its bounds and the value it holds, and the key comes from
// the field spec.
ValidationIssue range_issue(const NumericFieldSpec& field, uint64_t value) {
    return {std::nullopt,
            fmt::format("「{}」は {} から {} の範囲で入力してください（今の値は {}）", field.label, field.min,
                        field.max, value),
            std::string(field.key)};
}

std::vector<ValidationIssue> validate_settings(const config::Config& edited, const LocalPathCheck& is_local_path) {
    std::vector<ValidationIssue> issues;
    check_ranges(edited, issues);
    check_hotkey(edited.hotkey.popup_menu, issues);
    // This is checked only when the sound is on and a file is named, so an empty path passes.
    if (edited.history.sound_on_add && !edited.history.sound_file.empty() && !is_local_path(edited.history.sound_file)) {
        issues.push_back({std::nullopt,
                          "WAVファイルには、この PC のドライブにあるファイルを指定してください（ネットワークの場所は使えません）",
                          "history.sound_file"});
    }
    if (edited.capture_total_limit > toml_integer_max) {
        issues.push_back({std::nullopt,
                          fmt::format("「コピーの合計の上限」は {} 以下で入力してください", toml_integer_max),
                          "capture_total_limit"});
    }
    check_filters(edited, issues);
    return issues;
}

}  // namespace settings
