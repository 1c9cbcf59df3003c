/*
 * Checks that format_toml_error puts a Japanese line and character column label in front of the
 * message when the start offset is on a character boundary inside or at the end of the text.
 * Otherwise the message is returned alone, with its surrounding whitespace, including the trailing
 * U+3000, trimmed to "bad".
 */
#include <gtest/gtest.h>

#include "toml/error_text.hpp"

namespace {

using toml::format_toml_error;

TEST(FormatTomlError, PrefixesLineAndCharacterColumn) {
    // Tab and CR each count as one character and each Japanese character takes three UTF-8 bytes.
    // So japanese_line + 6 is column 3, and japanese_line + 1 falls inside a character and gets no
    // prefix.
    const std::string text = "a = 1\n\tb = 2\r\nあい = x\n";
    const size_t japanese_line = text.find("あ");
    const struct {
        const char* name;
        std::optional<size_t> start;
        const char* detail;
    } cases[] = {
        {"start of text", 0, "1 行目、1 文字目: bad"},
        {"tab counts as one", text.find('b'), "2 行目、2 文字目: bad"},
        {"CR counts as one", text.find('\r') + 1, "2 行目、8 文字目: bad"},
        {"after two Japanese characters", japanese_line + 6, "3 行目、3 文字目: bad"},
        {"end of text", text.size(), "4 行目、1 文字目: bad"},
        {"inside a character", japanese_line + 1, "bad"},
        {"beyond the end", text.size() + 1, "bad"},
        {"no range", std::nullopt, "bad"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_toml_error(" \n bad\u3000", c.start, text), c.detail) << c.name;
}

TEST(FormatTomlError, EmptyTextHasAPositionAtItsStartOnly) {
    EXPECT_EQ(format_toml_error("m", 0, ""), "1 行目、1 文字目: m");
    EXPECT_EQ(format_toml_error("m", 1, ""), "m");
}

}  // namespace
