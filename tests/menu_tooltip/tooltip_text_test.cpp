// The tooltip's text cut down to its lines and characters, and file lists.
#include "menu_tooltip/tooltip_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using menu_tooltip::clip_tooltip_text;

// Builds count lines as "行1", "行2" and so on, each followed by the ending, so lines(20) ends in a
// break; the first case below drops that last character before adding the ellipsis.
std::string lines(int count, const char* ending = "\n") {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "行" + std::to_string(i) + ending;
    return text;
}

// Each case calls clip_tooltip_text(text, max_chars, max_lines). The expected strings show that an
// ellipsis is appended whenever anything is cut, that CR LF comes out as a single "\n", and that
// empty text stays empty even when no lines are allowed.
TEST(TooltipText, ClippedByLinesAndCharacters) {
    struct Case {
        const char* name;
        std::string text;
        uint32_t max_chars, max_lines;
        std::string expected;
    };
    // 5000 characters on one line go past the 1024-character limit, so the result is exactly 1024
    // x's and then the ellipsis.
    const std::string long_line(5000, 'x');
    const Case cases[] = {
        {"30 lines, 20 shown, the 20th ending in the ellipsis", lines(30), 1024, 20,
         lines(20).substr(0, lines(20).size() - 1) + "…"},
        {"exactly the lines allowed: no ellipsis", lines(3), 1024, 3, "行1\n行2\n行3"},
        {"CR LF is one break", lines(3, "\r\n"), 1024, 2, "行1\n行2…"},
        {"a lone CR stays", "a\rb", 1024, 20, "a\rb"},
        {"no lines allowed", "abc", 1024, 0, "…"},
        {"no lines allowed, even for one blank line", "\n", 1024, 0, "…"},
        {"nothing to clip", "", 1024, 0, ""},
        {"one long line", long_line, 1024, 20, std::string(1024, 'x') + "…"},
        // "ab" (2) + break (1) + "c" = 4 characters: the second line has one.
        {"the line feed counts as a character", "ab\ncde", 4, 20, "ab\nc…"},
        {"characters, not bytes", "日本語のテキスト", 3, 20, "日本語…"},
        {"no room left for the next line", "abcd\nef", 4, 20, "abcd\n…"},
        {"no characters allowed", "abc", 0, 20, "…"},
        {"empty lines count", "\n\n\nx", 1024, 2, "\n…"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(clip_tooltip_text(c.text, c.max_chars, c.max_lines), c.expected);
    }
}

// With 250 paths, the first 100 are kept, each followed by a break, and then "…ほか150件" counts the
// remaining 250 − 100 = 150; that gives exactly 100 line feeds.
TEST(TooltipText, AFileListShowsAHundredPathsAndCountsTheRest) {
    std::vector<std::string> paths;
    for (int i = 0; i < 250; ++i) paths.push_back("C:\\フォルダ\\" + std::to_string(i) + ".txt");
    const auto text = menu_tooltip::file_list_text(paths);
    EXPECT_TRUE(text.starts_with("C:\\フォルダ\\0.txt\nC:\\フォルダ\\1.txt\n"));
    EXPECT_TRUE(text.ends_with("C:\\フォルダ\\99.txt\n…ほか150件")) << text.substr(text.size() - 60);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 100);
    // Then clipped like any text.
    EXPECT_EQ(clip_tooltip_text(text, 1024, 2), "C:\\フォルダ\\0.txt\nC:\\フォルダ\\1.txt…");

    // Two paths are joined by one break, with no break after the last.
    EXPECT_EQ(menu_tooltip::file_list_text({"a", "b"}), "a\nb");
    // Exactly 100 paths leave nothing to count, so no "ほか" suffix appears.
    paths.resize(100);
    EXPECT_FALSE(menu_tooltip::file_list_text(paths).contains("ほか"));
}

// text_read_limit gives 4096 for 1024 and 4 for 0. Its result is wide enough that 4 × 0xFFFFFFFF
// keeps its full value.
TEST(TooltipText, ReadLimitAndVisibleText) {
    EXPECT_EQ(menu_tooltip::text_read_limit(1024), 4096u);
    EXPECT_EQ(menu_tooltip::text_read_limit(0), 4u);
    EXPECT_EQ(menu_tooltip::text_read_limit(0xFFFFFFFFu), 4ull * 0xFFFFFFFFull) << "no 32-bit wrap";

    // The ideographic space U+3000 counts as blank here, along with the ASCII spaces, tabs and
    // breaks.
    EXPECT_FALSE(menu_tooltip::has_visible_text(" \n\t\r\n　"));
    EXPECT_FALSE(menu_tooltip::has_visible_text(""));
    EXPECT_TRUE(menu_tooltip::has_visible_text("  x "));
}

}  // namespace
