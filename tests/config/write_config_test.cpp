/*
 * Checks `render_config_text`. The defaults and a config with a position, modifiers and a window
 * filter must match golden files byte for byte. Top-level scalars and empty lists are written
 * before `[general]`. Each string takes the first TOML form that can hold it. Written text must
 * read back to an equal `Config` and render the same text again.
 */
#include <gtest/gtest.h>

#include "config/read_config.hpp"
#include "config/write_config.hpp"
#include "config_samples.hpp"
#include "support/temp_dir.hpp"

namespace {

using namespace config;

// On failure this records the error and returns an empty string, so the comparison that follows
// fails too.
std::string text_of(const Config& c) {
    auto text = render_config_text(c);
    EXPECT_TRUE(text.has_value());
    return text.value_or("");
}

// Golden files are read from the source tree, so the test does not depend on the build directory.
std::string golden(const char* name) { return test::read_file(test::source_dir() / "tests/config/golden" / name); }

TEST(WriteConfig, DefaultsGiveTheGoldenFileByteForByte) {
    EXPECT_EQ(text_of(default_config()), golden("default_config.toml"));
}

TEST(WriteConfig, PositionModifiersAndWindowFiltersTakeTheirPlaces) {
    Config c = default_config();
    c.general.viewer_position = ViewerPosition{120, -8};
    c.hotkey.popup_menu.modifiers = {"ctrl", "alt"};
    c.window_filters = {{.title = "", .class_name = "EDIT", .ignore = true}};
    EXPECT_EQ(text_of(c), golden("placed_config.toml"));
}

TEST(WriteConfig, EmptyListsStandAmongTheTopLevelKeys) {
    Config c = default_config();
    c.format_filters.clear();
    c.hotkey.popup_menu.modifiers.clear();
    const std::string text = text_of(c);
    // Empty lists are written inline as `[]` among the top-level keys, not as `[[...]]` sections.
    // The output ends with `time_format`, whose default is empty.
    EXPECT_TRUE(text.starts_with("format_filter_default = \"ignore\"\nformat_filters = []\n"
                                 "capture_total_limit = 335544320\nwindow_filters = []\n\n[general]\n"))
        << text;
    EXPECT_EQ(text.find("[[format_filters]]"), std::string::npos);
    EXPECT_NE(text.find("\nmodifiers = []\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("time_format = \"\"\n"));
}

TEST(WriteConfig, StringsTakeTheFirstFormThatFits) {
    struct Case { const char* name; std::string value; std::string line; };
    // The table pins this order of forms: plain basic string, basic string with escapes for a tab,
    // literal when there are backslashes or double quotes, multi-line literal when an apostrophe
    // is also present, and multi-line basic for both quote kinds or a line feed. Another control
    // character or a carriage return forces an escaped basic string, with any backslash doubled.
    const Case cases[] = {
        {"empty", "", "sound_file = \"\""},
        {"tab escaped in basic", "a\tb", "sound_file = \"a\\tb\""},
        {"non-ASCII unchanged", "音.wav", "sound_file = \"音.wav\""},
        {"backslashes in literal", "C:\\Windows\\ding.wav", "sound_file = 'C:\\Windows\\ding.wav'"},
        {"double quote in literal", "say \"hi\"", "sound_file = 'say \"hi\"'"},
        {"backslash and apostrophe", "C:\\it's.wav", "sound_file = '''C:\\it's.wav'''"},
        {"both quotes", "a\"b'c", "sound_file = \"\"\"a\"b'c\"\"\""},
        {"line feed", "one\ntwo", "sound_file = \"\"\"\none\ntwo\"\"\""},
        {"control character", "a\x01" "b\"", "sound_file = \"a\\u0001b\\\"\""},
        {"carriage return", "C:\\x\r", "sound_file = \"C:\\\\x\\r\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Config config = default_config();
        config.history.sound_file = c.value;
        const std::string text = text_of(config);
        // The surrounding newlines make the match cover the whole line, not part of a longer
        // value.
        EXPECT_NE(text.find("\n" + c.line + "\n"), std::string::npos) << text;
        // Each written form must also read back to the same string.
        const auto back = read_config_text(text);
        ASSERT_TRUE(back.has_value()) << config_error_to_string(back.error());
        EXPECT_EQ(back->history.sound_file, c.value);
    }
}

TEST(WriteConfig, WrittenTextReadsBackEqual) {
    const Config samples[] = {default_config(), test::config_away_from_defaults()};
    for (const Config& c : samples) {
        const std::string text = text_of(c);
        SCOPED_TRACE(text);
        const auto back = read_config_text(text);
        ASSERT_TRUE(back.has_value()) << config_error_to_string(back.error());
        EXPECT_EQ(*back, c);
        // Rendering what was read back must reproduce the same text, so writing is stable across
        // round trips.
        EXPECT_EQ(text_of(*back), text);
    }
}

// Comments and unknown keys are lost on read, so the output equals that of a config holding only
// the known values.
TEST(WriteConfig, CommentsAndUnknownKeysAreNotKept) {
    const auto read = read_config_text("# mine\nunknown = 1\n[general]\nstart_hidden = true # note\n");
    ASSERT_TRUE(read.has_value());
    Config expected = default_config();
    expected.general.start_hidden = true;
    EXPECT_EQ(text_of(*read), text_of(expected));
}

}  // namespace
