/*
 * Tests commit_settings, which takes the config the dialog opened with, the edited one and the one
 * now in force, writes the merged result to the config file and returns it. It also tests
 * check_settings, which lists the issues in a config. Each test works in its own temporary folder.
 */
#include "settings/settings_file.hpp"

#include <string>

#include <gtest/gtest.h>

#include "config/config_file.hpp"
#include "file_holder.hpp"
#include "config/write_config.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using config::Config;

// Only what the dialog changed against initial (history.max and window_filters) is laid over
// current, so the viewer_width of 1111 set elsewhere survives in the result.
TEST(SettingsFile, WritesTheMergedSettingsInTheCanonicalForm) {
    test::TempDir dir;
    const fs::path path = config::config_file_path(dir.path());
    Config initial;
    Config current = initial;
    current.general.viewer_width = 1111;  // changed elsewhere while the dialog was open
    Config edited = initial;
    edited.history.max = 77;
    edited.window_filters = {{"メモ帳", "", true}};

    const auto written = settings::commit_settings(initial, edited, current, path);
    ASSERT_TRUE(written.has_value()) << written.error().text;
    Config expected = current;
    expected.history.max = 77;
    expected.window_filters = edited.window_filters;
    EXPECT_EQ(*written, expected);
    // The file must match render_config_text byte for byte, and reading it back must give the same
    // config.
    EXPECT_EQ(test::read_file(path), config::render_config_text(expected).value());
    EXPECT_EQ(config::read_config_file(path).value(), expected);
}

TEST(SettingsFile, AFileThatCannotBeReplacedFailsAndStaysAsItWas) {
    test::TempDir dir;
    const fs::path path = config::config_file_path(dir.path());
    const std::string before = "[history]\nmax = 5\n";
    test::write_file(path, before);
    Config edited;
    edited.history.max = 6;
    {
        settings_test::FileHolder holder(path);
        ASSERT_TRUE(holder.holding());
        const auto written = settings::commit_settings(Config{}, edited, Config{}, path);
        ASSERT_FALSE(written.has_value());
        EXPECT_EQ(written.error().kind, settings::ApplyError::Kind::Failed);
        // Only the two ends of the message are fixed; the text between the brackets varies.
        EXPECT_TRUE(written.error().text.starts_with("ファイルを読み書きできません（")) << written.error().text;
        EXPECT_TRUE(written.error().text.ends_with("）")) << written.error().text;
    }
    EXPECT_EQ(test::read_file(path), before);
}

TEST(SettingsFile, TheCaptureSoundMustBeOnADriveOfThisPc) {
    Config c;
    c.history.sound_on_add = true;
    for (const char* local : {"a.wav", "C:\\Windows\\Media\\ding.wav"}) {
        c.history.sound_file = local;
        EXPECT_TRUE(settings::check_settings(c).empty()) << local;
    }
    for (const char* network : {"\\\\server\\share\\a.wav", "//server/share/a.wav", "\\\\?\\C:\\a.wav"}) {
        c.history.sound_file = network;
        const auto issues = settings::check_settings(c);
        ASSERT_EQ(issues.size(), 1u) << network;
        EXPECT_EQ(issues[0].key, "history.sound_file");
    }
}

}  // namespace
