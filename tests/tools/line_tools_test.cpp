/*
 * Table-driven tests for the line tools quote_lines, unquote_lines, put_text, delete_crlf and
 * to_half_width. Each row carries a name that SCOPED_TRACE attaches to any failure. Across these
 * tables only LF ends a line: a CR before it stays inside the line, and a lone CR is an ordinary
 * character.
 */
#include <gtest/gtest.h>

#include "tools/text_tools.hpp"

namespace {

// setting is the quote string for the quote tables; the to_half_width table leaves it empty and
// never passes it.
struct LineCase {
    const char* name;
    std::string_view setting;
    std::string_view in;
    std::string_view out;
};

TEST(Quote, PutsTheQuoteBeforeEveryLine) {
    // A quote goes at the start of each line, empty lines included, but never after a final LF.
    // For example, "a\n\nb\n" gains three quotes, not four. Empty text stays empty, and an empty
    // quote changes nothing.
    const LineCase cases[] = {
        {"empty lines get it too, not the end", ">", "a\n\nb\n", ">a\n>\n>b\n"},
        {"empty text", ">", "", ""},
        {"last line without line feed", ">", "a\nb", ">a\n>b"},
        {"line feed only", ">", "\n", ">\n"},
        {"CR LF stays in its line", ">", "a\r\nb\r\n", ">a\r\n>b\r\n"},
        {"lone CR is not a line end", ">", "a\rb", ">a\rb"},
        {"longer quote", "> ", "a\nb", "> a\n> b"},
        {"Japanese quote", "｜", "あ\nい", "｜あ\n｜い"},
        {"empty quote leaves the text", "", "a\n\nb", "a\n\nb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text::quote_lines(c.in, c.setting), c.out);
    }
}

TEST(Unquote, TakesOneQuoteOffEveryLineThatHasIt) {
    // Exactly one copy of the quote is removed, and only when the line starts with the whole
    // quote. For example, ">" against ">\n>>a" with quote ">>" leaves the short first line alone.
    // Quoting with "> " and then unquoting restores an empty middle line.
    const LineCase cases[] = {
        {"one level per line", ">", ">>a\n>b\nc", ">a\nb\nc"},
        {"empty text", ">", "", ""},
        {"quote not at the start", ">", "a>\n a", "a>\n a"},
        {"empty quoted line", ">", ">\n>\r\n", "\n\r\n"},
        {"CR LF kept", ">", ">a\r\n>b", "a\r\nb"},
        {"line shorter than the quote", ">>", ">\n>>a", ">\na"},
        {"multi-byte quote", "｜", "｜あ\nい", "あ\nい"},
        {"empty quote leaves the text", "", ">a", ">a"},
        {"quote undoes quote", "> ", "> a\n> \n> b", "a\n\nb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text::unquote_lines(c.in, c.setting), c.out);
    }
}

TEST(PutText, EnclosesTheTextWithNothingBetween) {
    // The result is open, text, close joined directly, so empty text still yields both markers.
    EXPECT_EQ(text::put_text("a\nb", "<TAG>", "</TAG>"), "<TAG>a\nb</TAG>");
    EXPECT_EQ(text::put_text("", "「", "」"), "「」");
    EXPECT_EQ(text::put_text("x", "", ""), "x");
}

TEST(DeleteCrlf, JoinsLinesAndTrimsTheirIndentationWhenAsked) {
    struct TrimCase { const char* name; bool trim; std::string_view in; std::string_view out; };
    // Every CR LF, LF and lone CR is removed. With trim on, tabs, spaces and U+3000 at the start
    // of each following line go too, while the first line's indentation, trailing spaces and
    // U+00A0 stay. A line of blanks only therefore vanishes when trimming and keeps its blanks
    // otherwise.
    const TrimCase cases[] = {
        {"CR LF and lone CR, trimming", true, "a\r\n  b\rc", "abc"},
        {"CR LF and lone CR, no trimming", false, "a\r\n  b\rc", "a  bc"},
        {"blank lines disappear", true, "a\n\n\r\n\rb\n", "ab"},
        {"trailing spaces stay", true, "a  \nb", "a  b"},
        {"tab, space and ideographic space trimmed", true, "a\n\t \u3000 b", "ab"},
        {"other blanks stay", true, "a\n\u00A0b", "a\u00A0b"},
        {"first line keeps its indentation", true, "  a\n  b", "  ab"},
        {"a line of blanks only", true, "a\n \t\nb", "ab"},
        {"a line of blanks only, no trimming", false, "a\n \t\nb", "a \tb"},
        {"CR CR LF", true, "a\r\r\nb", "ab"},
        {"empty text", true, "", ""},
        {"line breaks only", true, "\r\n\n\r", ""},
        {"multi-byte text", true, "日本\r\n\u3000語😀", "日本語😀"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text::delete_crlf(c.in, c.trim), c.out);
    }
}

TEST(ToHalfWidth, ConvertsFullWidthAsciiFormsOnly) {
    // Only full-width ASCII forms from U+FF01 to U+FF5D, the ideographic space and ￥ are mapped.
    // The row "！｝" pins both ends of that range, and ～ (U+FF5E) is checked to stay.
    const LineCase cases[] = {
        {"letters, space, digits, yen; tilde stays", "", "ＡＢＣ\u3000１２３￥～", "ABC 123¥～"},
        {"range ends", "", "！｝", "!}"},
        {"punctuation and brackets", "", "（ａ）［＠］＼＿", "(a)[@]\\_"},
        {"katakana, half-width katakana and Japanese punctuation stay", "", "ア ｱ 、。「」", "ア ｱ 、。「」"},
        {"ASCII, CR LF and emoji stay", "", "ab\r\n😀", "ab\r\n😀"},
        {"empty", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text::to_half_width(c.in), c.out);
    }
}

}  // namespace
