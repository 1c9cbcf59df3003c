/*
 * Checks validate_settings by building a Config, running it through check and comparing the
 * issues. Each issue holds an optional zero-based row, the message and the setting's key. Number
 * fields are driven from the numeric_fields table, so a field added there is tested at its edges
 * with no new test. Messages count rows from one, and the issues come out in one fixed order.
 */
#include "settings/validation.hpp"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "settings/field_tables.hpp"
#include "settings/modifiers.hpp"

namespace {

using config::Config;
using settings::ValidationIssue;

// Network locations are what the check refuses; the rule itself belongs to
// the data folder's path helper.
bool local_unless_share(std::string_view path) { return !path.starts_with("\\\\"); }

// Passing local_unless_share means only paths starting with two backslashes count as network
// places in these tests.
std::vector<ValidationIssue> check(const Config& c) { return settings::validate_settings(c, local_unless_share); }

// Builds the expected out-of-range message; taking uint64_t lets a value past 32 bits, such as
// 5000000000, print in full.
std::string range_text(const char* label, uint64_t min, uint64_t max, uint64_t value) {
    return std::string("「") + label + "」は " + std::to_string(min) + " から " + std::to_string(max) +
           " の範囲で入力してください（今の値は " + std::to_string(value) + "）";
}

TEST(Validation, DefaultsPass) { EXPECT_TRUE(check(Config{}).empty()); }

// For each field, min and max must pass, while max + 1 and min - 1 must each give exactly one
// issue with no row, the range message and the field's key.
TEST(Validation, EveryNumberFieldAtAndBeyondItsEdges) {
    for (const settings::NumericFieldSpec& field : settings::numeric_fields) {
        SCOPED_TRACE(std::string(field.key));
        for (const uint64_t ok : {uint64_t{field.min}, uint64_t{field.max}}) {
            Config c;
            field.set(c, ok);
            EXPECT_TRUE(check(c).empty()) << ok;
        }
        std::vector<uint64_t> bad{uint64_t{field.max} + 1};
        // At a min of 0 the step below would wrap to the largest uint64_t, so it is tried only
        // when min is above zero.
        if (field.min > 0) bad.push_back(field.min - 1);
        for (const uint64_t value : bad) {
            Config c;
            field.set(c, value);
            EXPECT_EQ(check(c), (std::vector<ValidationIssue>{{std::nullopt,
                                                               range_text(std::string(field.label).c_str(), field.min,
                                                                          field.max, value),
                                                               std::string(field.key)}}));
        }
    }
    // The one 64-bit field shows its value in full.
    Config c;
    c.history.add_interval_ms = 5000000000;
    EXPECT_EQ(check(c).at(0).message, range_text("追加までの遅延", 1, 10000, 5000000000));
}

// While the hot key is on, only one ASCII letter or digit in either case passes; empty text, a
// word, non-ASCII characters, a leading blank and F1 each give one issue. While it is off, any key
// passes.
TEST(Validation, HotkeyKeyIsOneAsciiLetterOrDigitWhileTheHotkeyIsOn) {
    const std::string key_text = "ホットキーのキー欄には半角英数字1文字を入力してください（現在の値では登録されません）";
    struct Case {
        bool enabled;
        const char* key;
        bool ok;
    };
    const Case cases[] = {{true, "c", true},    {true, "Z", true},     {true, "0", true},   {true, "9", true},
                          {true, "", false},    {true, "Ctrl", false}, {true, "¥", false}, {true, " c", false},
                          {true, "ａ", false},  {true, "F1", false},   {false, "", true},   {false, "Ctrl", true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.key);
        Config c;
        c.hotkey.popup_menu.enabled = k.enabled;
        c.hotkey.popup_menu.key = k.key;
        const auto issues = check(c);
        if (k.ok) {
            EXPECT_TRUE(issues.empty());
        } else {
            EXPECT_EQ(issues, (std::vector<ValidationIssue>{{std::nullopt, key_text, "hotkey.popup_menu.key"}}));
        }
    }
}

TEST(Validation, ModifierWordsNeverRefuseTheSettings) {
    // The hot-key thread reports a word it cannot use, and the dialog warns
    // when it opens; refusing OK would lock every other change out.
    const std::vector<std::vector<std::string>> cases = {
        {}, {"alt"}, {"Ctrl", "SHIFT", "aLt", "Win"}, {"alt", "foo"}, {"meta", "bar"}, {"ctrl", ""}, {" alt"},
    };
    for (const auto& words : cases) {
        Config c;
        c.hotkey.popup_menu.modifiers = words;
        EXPECT_TRUE(check(c).empty()) << testing::PrintToString(words);
    }
}

// The warning is empty when every word is known in any letter case. Otherwise it names each
// unknown word in the order given, the empty word included: foo, then the empty word, then bar.
TEST(Validation, UnknownModifierWordsAreNamedInTheOpeningWarning) {
    EXPECT_EQ(settings::unknown_modifiers_warning({"Ctrl", "SHIFT", "aLt", "Win"}), "");
    EXPECT_EQ(settings::unknown_modifiers_warning({"alt", "foo", "", "bar"}),
              "config.toml の修飾キー「foo」「」「bar」は使えないため、ホットキーは登録されません。"
              "修飾キーのチェックを変えて OK を押すと、チェックしたものだけに置き換わります");
}

// Only a share path is refused, and only while sound_on_add is set; a drive path passes.
TEST(Validation, CaptureSoundMustBeOnThisPcWhileTheSoundIsOn) {
    const ValidationIssue network{
        std::nullopt, "WAVファイルには、この PC のドライブにあるファイルを指定してください（ネットワークの場所は使えません）",
        "history.sound_file"};
    Config c;
    c.history.sound_file = "\\\\server\\share\\a.wav";
    EXPECT_TRUE(check(c).empty());  // the sound is off
    c.history.sound_on_add = true;
    EXPECT_EQ(check(c), std::vector<ValidationIssue>{network});
    c.history.sound_file = "";  // the system's sound
    EXPECT_TRUE(check(c).empty());
    c.history.sound_file = "C:\\a.wav";
    EXPECT_TRUE(check(c).empty());
}

// Byte limits pass up to 9223372036854775807 and fail one past it. The format row's issue carries
// row 1 but its message says row 2, and capture_total_limit comes first.
TEST(Validation, ByteLimitsStopAtTheLargestSigned64BitValue) {
    constexpr uint64_t largest = 9223372036854775807u;
    Config c;
    c.capture_total_limit = largest;
    c.format_filters[1].limit_size = largest;
    EXPECT_TRUE(check(c).empty());
    c.capture_total_limit = largest + 1;
    c.format_filters[1].limit_size = 18446744073709551615u;
    EXPECT_EQ(check(c), (std::vector<ValidationIssue>{
                            {std::nullopt, "「コピーの合計の上限」は 9223372036854775807 以下で入力してください",
                             "capture_total_limit"},
                            {1, "形式フィルタの 2 行目: 「上限」は 9223372036854775807 以下で入力してください",
                             "format_filters.limit_size"},
                        }));
}

// Names are compared exactly, so "CF_TEXT " and "cf_text" are not copies, yet a name of blanks
// counts as empty, as does row 5. Each later copy points back to the first row, so row 7 names row
// 1, not row 2.
TEST(Validation, FormatNamesMustBeGivenAndDistinct) {
    Config c;
    c.format_filters = {{"CF_TEXT"}, {"CF_TEXT"}, {"CF_TEXT "}, {"   "}, {"\xE3\x80\x80"}, {"cf_text"}, {"CF_TEXT"}};
    EXPECT_EQ(check(c), (std::vector<ValidationIssue>{
                            {1, "形式フィルタの 2 行目: 形式名「CF_TEXT」は 1 行目と同じです（最初の行だけが使われます）",
                             "format_filters.format_name"},
                            {3, "形式フィルタの 4 行目: 形式名を入力してください", "format_filters.format_name"},
                            {4, "形式フィルタの 5 行目: 形式名を入力してください", "format_filters.format_name"},
                            {6, "形式フィルタの 7 行目: 形式名「CF_TEXT」は 1 行目と同じです（最初の行だけが使われます）",
                             "format_filters.format_name"},
                        }));
    // A row with a limit too large and no name has both issues, the limit first.
    c.format_filters = {{"", config::FilterAction::Add, true, 9223372036854775808u}};
    // 9223372036854775808 is one past the largest accepted limit, so this row gives both a limit
    // issue and an empty-name issue.
    const auto issues = check(c);
    ASSERT_EQ(issues.size(), 2u);
    EXPECT_EQ(issues[0].key, "format_filters.limit_size");
    EXPECT_EQ(issues[1].key, "format_filters.format_name");
}

// A row fails only when both title and class name are empty. A title of one blank passes, and a
// disabled row is checked too.
TEST(Validation, WindowRowsNeedATitleOrAClassName) {
    Config c;
    c.window_filters = {{"", "", true}, {" ", "", true}, {"", "Notepad", false}, {"", "", false}};
    EXPECT_EQ(check(c), (std::vector<ValidationIssue>{
                            {0, "ウィンドウフィルタの 1 行目: タイトルかクラス名を入力してください", "window_filters.title"},
                            {3, "ウィンドウフィルタの 4 行目: タイトルかクラス名を入力してください", "window_filters.title"},
                        }));
}

// All faults at once must come out in this order. The modifier "hyper" adds nothing, and the empty
// key is reported because the hot key is on by default.
TEST(Validation, EveryIssueAtOnceInTheFixedOrder) {
    Config c;
    c.window_filters = {{}};
    c.format_filters = {{""}};
    c.capture_total_limit = 9223372036854775808u;
    c.history.sound_on_add = true;
    c.history.sound_file = "\\\\nas\\a.wav";
    c.hotkey.popup_menu.modifiers = {"hyper"};
    c.hotkey.popup_menu.key = "";
    c.tools.text.word_break_width = 0;
    c.history.max = 10001;
    std::vector<std::string> keys;
    for (const ValidationIssue& issue : check(c)) keys.push_back(issue.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"history.max", "tools.text.word_break_width", "hotkey.popup_menu.key",
                                              "history.sound_file",
                                              "capture_total_limit", "format_filters.format_name",
                                              "window_filters.title"}));
}

// find_issue_focus must return non-null for every key check produces. Every number field gets
// 100001, so any field whose range that leaves adds its key.
TEST(Validation, EveryIssueKeyHasAPlaceToFixIt) {
    Config c;
    c.window_filters = {{}};
    c.format_filters = {{"", config::FilterAction::Add, true, 9223372036854775808u}};
    c.capture_total_limit = 9223372036854775808u;
    c.history.sound_on_add = true;
    c.history.sound_file = "\\\\nas\\a.wav";
    c.hotkey.popup_menu.modifiers = {"hyper"};
    c.hotkey.popup_menu.key = "";
    for (const settings::NumericFieldSpec& field : settings::numeric_fields) field.set(c, 100001);
    for (const ValidationIssue& issue : check(c)) EXPECT_NE(settings::find_issue_focus(issue.key), nullptr) << issue.key;
}

}  // namespace
