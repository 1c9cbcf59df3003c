/*
 * Table tests for text::word_break. Widths count in half-width columns: full-width characters and
 * emoji take two, ASCII and half-width katakana one. The tables cover how the text's own line ends
 * are kept and the Japanese rules on which characters may start or end a line. Two long inputs
 * check that breaking stays fast and loses nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "tools/text_tools.hpp"

namespace {

std::string repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

struct BreakCase {
    const char* name;
    uint32_t width;
    std::string in;
    std::string out;
};

// Shared runner: each row's name goes into SCOPED_TRACE, so a failure names its case.
void expect_cases(std::span<const BreakCase> cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text::word_break(c.in, c.width), c.out);
    }
}

TEST(WordBreak, WrapsAtHalfWidthColumns) {
    // For example, at width 5, "aあb" fills 1+2+1 = 4 columns and い would make 6, so the break
    // comes before it. A single character wider than the width still gets a line of its own, and
    // width 0 disables breaking.
    const BreakCase cases[] = {
        {"full-width characters count two", 4, "あいうえ", "あい\nうえ"},
        {"ASCII counts one; a long word is cut", 4, "abcdefghij", "abcd\nefgh\nij"},
        {"half-width katakana counts one", 2, "ｱｲｳ", "ｱｲ\nｳ"},
        {"tab counts one", 2, "\t\ta", "\t\t\na"},
        {"emoji counts two", 3, "😀😀a", "😀\n😀a"},
        {"mixed widths fill exactly", 5, "aあbいc", "aあb\nいc"},
        {"width 1: a wide character stands alone", 1, "あいa", "あ\nい\na"},
        {"width 1, ASCII", 1, "abc", "a\nb\nc"},
        {"exact fit is not broken", 6, "あいう", "あいう"},
        {"spaces are ordinary characters", 3, "ab cd", "ab \ncd"},
        {"width 0 leaves the text", 0, "あいうえおかきくけこ\r\n", "あいうえおかきくけこ\r\n"},
        {"empty text", 4, "", ""},
        {"Japanese sentence across the width", 10, "今日は良い天気です。明日も晴れるでしょう。",
         "今日は良い\n天気です。\n明日も晴れ\nるでしょう。"},
    };
    expect_cases(cases);
}

TEST(WordBreak, KeepsTheTextsOwnLineEndsAndAddsBareLineFeeds) {
    // Added breaks are bare LF even in CR LF text, and the column count restarts after each of the
    // text's own line ends. A CR counts as a line end only directly before LF or at the end of the
    // text.
    const BreakCase cases[] = {
        {"CR LF lines", 4, "abcdef\r\nghijkl\r\n", "abcd\nef\r\nghij\nkl\r\n"},
        {"mixed line ends", 3, "abcde\nab\r\nabcde", "abc\nde\nab\r\nabc\nde"},
        {"lone CR at the end of a line is its ending", 2, "abc\r", "ab\nc\r"},
        {"lone CR inside a line is a character", 2, "a\rb", "a\r\nb"},
        {"several CR before LF", 2, "abc\r\r\n", "ab\nc\r\r\n"},
        {"empty lines stay", 2, "\n\r\n\n", "\n\r\n\n"},
        {"a new line starts its own count", 4, "ab\nabcd", "ab\nabcd"},
    };
    expect_cases(cases);
}

TEST(WordBreak, AppliesTheJapaneseLineBreakingRules) {
    // Closing punctuation, small kana and ー may hang past the width. Opening brackets, $ and ￥
    // move down with the next character, but each line keeps at least its first character. For
    // example, "((((" at width 2 gives "(\n(\n((" instead of looping.
    const BreakCase cases[] = {
        {"full stop hangs beyond the width", 2, "ab。", "ab。"},
        {"ASCII closing punctuation hangs", 3, "abc).x", "abc).\nx"},
        {"several forbidden starts all hang", 2, "ab。」、c", "ab。」、\nc"},
        {"small kana and prolonged sound mark hang", 4, "あいっー", "あいっー"},
        {"hanging at the start of the next line is not needed", 4, "あい。う", "あい。\nう"},
        {"opening bracket moves down with the next character", 3, "a（b", "a\n（b"},
        {"ASCII opening bracket moves down", 3, "ab(c", "ab\n(c"},
        {"several opening brackets move down together", 6, "ab「（cd", "ab\n「（cd"},
        {"a line keeps at least its first character", 4, "「（c", "「\n（c"},
        {"a line of opening brackets", 2, "((((", "(\n(\n(("},
        {"yen and dollar may not end a line", 3, "ab$1", "ab\n$1"},
        {"full-width yen may not end a line", 4, "ab￥1", "ab\n￥1"},
        {"closing bracket after opening", 4, "ab（）", "ab（）"},
        {"width 1 with forbidden characters", 1, "（あ。", "（\nあ。"},
    };
    expect_cases(cases);
}

// A line of nothing but opening brackets makes every character move the
// whole trailing run; this must stay linear in the length of the line.
TEST(WordBreak, VeryLongLineOfOpeningBracketsStaysFastAndIntact) {
    // 200000 two-column brackets at width 20000 fill at most 10000 per line. The expected 190000
    // breaks come from 190000 one-bracket lines followed by one full line of 10000.
    constexpr int count = 200000;
    constexpr uint32_t width = 20000;
    const std::string in = repeat("（", count);
    const std::string out = text::word_break(in, width);
    // Every break leaves one bracket behind; the last line is full.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), count - width / 2);
    // Removing the added LFs must restore the input exactly, so no bracket is lost or duplicated
    // while runs move down.
    std::string joined = out;
    std::erase(joined, '\n');
    EXPECT_EQ(joined, in);
    EXPECT_TRUE(out.ends_with("\n" + repeat("（", width / 2)));
}

TEST(WordBreak, VeryLongPlainLine) {
    const std::string in = repeat("あ", 100000);
    const std::string out = text::word_break(in, 80);
    // At width 80 each line holds 40 あ, so 100000 characters make 2500 lines joined by 2499 LFs.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 100000 / 40 - 1);
    EXPECT_EQ(out.substr(0, out.find('\n')), repeat("あ", 40));
}

}  // namespace
