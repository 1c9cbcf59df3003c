/*
 * Checks that apply_text_tool sends each TextTool value to its own conversion with the matching
 * TextToolsConfig field. It also pins the config defaults and checks that an out-of-range tool
 * value returns the input unchanged.
 */
#include <gtest/gtest.h>

#include "tools/text_tools.hpp"

namespace {

// Each tool number reaches its own conversion with its own setting: the
// settings below differ from the defaults so a mixed-up field shows.
TEST(TextTool, EachToolUsesItsOwnSettings) {
    text::TextToolsConfig settings;
    settings.quote_char = "|";
    settings.put_text_open = "[";
    settings.put_text_close = "]";
    settings.delete_crlf_trim_leading = false;
    settings.word_break_width = 4;
    // The input mixes ß, a word-final Σ, CR LF, full-width letters and a full-width bracket, so
    // each tool's expected output differs. Lowercase turns the final Σ into ς, and Uppercase turns
    // ß into SS.
    const std::string in = "|Straße ΑΣ\r\n ＡＢ（あい";
    struct Case { text::TextTool tool; std::string out; };
    // With delete_crlf_trim_leading off, DeleteCrlf keeps the space that starts the second line.
    // The quote "|" also makes Unquote strip the input's own leading "|".
    const Case cases[] = {
        {text::TextTool::Lowercase, "|straße ας\r\n ａｂ（あい"},
        {text::TextTool::Uppercase, "|STRASSE ΑΣ\r\n ＡＢ（あい"},
        {text::TextTool::Quote, "||Straße ΑΣ\r\n| ＡＢ（あい"},
        {text::TextTool::Unquote, "Straße ΑΣ\r\n ＡＢ（あい"},
        {text::TextTool::WordBreak, "|Str\naße\n Α\nΣ\r\n Ａ\nＢ\n（あ\nい"},
        {text::TextTool::PutText, "[|Straße ΑΣ\r\n ＡＢ（あい]"},
        {text::TextTool::DeleteCrlf, "|Straße ΑΣ ＡＢ（あい"},
        {text::TextTool::ToHalfWidth, "|Straße ΑΣ\r\n AB(あい"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.tool));
        EXPECT_EQ(text::apply_text_tool(c.tool, in, settings), c.out);
    }
}

TEST(TextTool, DefaultSettingsMatchTheConfigurationDefaults) {
    const text::TextToolsConfig settings;
    EXPECT_EQ(settings.quote_char, ">");
    EXPECT_EQ(settings.put_text_open, "<TAG>");
    EXPECT_EQ(settings.put_text_close, "</TAG>");
    EXPECT_TRUE(settings.delete_crlf_trim_leading);
    EXPECT_EQ(settings.word_break_width, 80u);
    EXPECT_FALSE(settings.convert_date_on_send);
    EXPECT_EQ(settings.date_format, "");
    EXPECT_EQ(settings.time_format, "");
}

TEST(TextTool, UnknownToolNumberLeavesTheText) {
    // A value cast from 8 is not one of the tools listed above. The test passes default settings
    // via {} and expects the text back as it was.
    EXPECT_EQ(text::apply_text_tool(static_cast<text::TextTool>(8), "Abc", {}), "Abc");
}

}  // namespace
