/*
 * Tests reading and writing the TOML settings file. read_config_file gives the defaults for a
 * missing file or folder, and a ConfigError for unreadable or malformed content while leaving the
 * file untouched. write_config_file creates missing folders, leaves no config.toml.tmp behind, and
 * writes a canonical form checked against a golden file. A failed write keeps the previous
 * content. startup_failure_message builds the text shown when the file cannot be read at start.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "config/config_file.hpp"
#include "config_samples.hpp"
#include "support/temp_dir.hpp"
#include "win/unique.hpp"

namespace {

using namespace config;
namespace fs = std::filesystem;

TEST(ConfigFile, MissingFileOrFolderGivesTheDefaultsAndWritesNothing) {
    test::TempDir dir;
    for (const fs::path& path : {dir / "config.toml", dir / "no such folder/config.toml"}) {
        SCOPED_TRACE(path.string());
        const auto read = read_config_file(path);
        ASSERT_TRUE(read.has_value()) << config_error_to_string(read.error());
        EXPECT_EQ(*read, default_config());
    }
    // Reading never creates anything: the temp folder is still empty after both reads.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(ConfigFile, BrokenFileIsReportedAndLeftAsItWas) {
    // `text` is the whole error text, or for a syntax error its start (the
    // parser words its own messages).
    struct Case { const char* name; std::string bytes; ConfigError::Kind kind; std::string text; };
    // Invalid UTF-8 is reported as an Io error. A value with the wrong case is a Parse error that
    // gives line and column.
    const Case cases[] = {
        {"not UTF-8", "[general]\nstart_hidden = true\nsound_file = '\xFF'\n", ConfigError::Kind::Io,
         "ファイルを読み書きできません（stream did not contain valid UTF-8）"},
        {"unknown variant", "format_filter_default = \"Ignore\"\n", ConfigError::Kind::Parse,
         "書式が正しくありません（1 行目、25 文字目: unknown variant `Ignore`, expected `add` or `ignore`）"},
        {"syntax", "[general]\r\nstart_hidden = tru\r\n", ConfigError::Kind::Parse,
         "書式が正しくありません（2 行目、16 文字目: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path path = config_file_path(dir.path());
        test::write_file(path, c.bytes);
        const auto read = read_config_file(path);
        ASSERT_FALSE(read.has_value());
        EXPECT_TRUE(config_error_to_string(read.error()).starts_with(c.text)) << config_error_to_string(read.error());
        EXPECT_EQ(read.error().kind, c.kind);
        // The broken file is byte-for-byte unchanged after the failed read.
        EXPECT_EQ(test::read_file(path), c.bytes);
        EXPECT_FALSE(fs::exists(dir / "config.toml.tmp"));
    }
}

TEST(ConfigFile, UnreadableTargetIsAnIoError) {
    test::TempDir dir;
    // A folder at the file's path makes the open fail with a system error rather than be treated
    // as a missing file.
    fs::create_directory(dir / "config.toml");  // a folder where the file should be
    const auto read = read_config_file(dir / "config.toml");
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().kind, ConfigError::Kind::Io);
    EXPECT_TRUE(read.error().detail.ends_with(")")) << read.error().detail;  // "... (os error N)"
}

TEST(ConfigFile, WriteCreatesFoldersAndReadsBackEqual) {
    test::TempDir dir;
    const fs::path path = dir / "a/b/c/config.toml";
    const Config samples[] = {default_config(), test::config_away_from_defaults()};
    // The round trip is run for the defaults and for a sample that differs from them.
    for (const Config& c : samples) {
        const auto written = write_config_file(c, path);
        ASSERT_TRUE(written.has_value()) << config_error_to_string(written.error());
        const auto read = read_config_file(path);
        ASSERT_TRUE(read.has_value()) << config_error_to_string(read.error());
        EXPECT_EQ(*read, c);
    }
    EXPECT_FALSE(fs::exists(dir / "a/b/c/config.toml.tmp"));
    // The written file uses LF line endings only.
    EXPECT_EQ(test::read_file(path).find('\r'), std::string::npos);
}

TEST(ConfigFile, WriteGivesTheCanonicalFileOverLeftoversAndComments) {
    test::TempDir dir;
    const fs::path path = config_file_path(dir.path());
    // The comment and the unknown key are dropped on rewrite; only start_hidden = true survives.
    test::write_file(path, "# my notes\n[general]\nstart_hidden = true\nunknown = 1\n");
    // A leftover temporary file does not stop the write, and it is gone afterwards.
    test::write_file(dir / "config.toml.tmp", "left over from a failed write");
    const auto read = read_config_file(path);
    ASSERT_TRUE(read.has_value());
    ASSERT_TRUE(write_config_file(*read, path).has_value());
    Config expected = default_config();
    expected.general.start_hidden = true;
    const std::string golden = test::read_file(test::source_dir() / "tests/config/golden/default_config.toml");
    EXPECT_EQ(test::read_file(path), [&] {
        std::string s = golden;
        // 20 is the length of "start_hidden = false", so only that value in the golden text is
        // changed.
        s.replace(s.find("start_hidden = false"), 20, "start_hidden = true");
        return s;
    }());
    EXPECT_FALSE(fs::exists(dir / "config.toml.tmp"));
}

TEST(ConfigFile, FailedWriteKeepsThePreviousFile) {
    test::TempDir dir;
    test::write_file(dir / "file", "x");
    // The parent is a file: the folder cannot be made.
    const auto blocked = write_config_file(default_config(), dir / "file/config.toml");
    ASSERT_FALSE(blocked.has_value());
    EXPECT_EQ(blocked.error().kind, ConfigError::Kind::Io);
    EXPECT_TRUE(config_error_to_string(blocked.error()).starts_with("ファイルを読み書きできません（"));

    // The target is held open by someone who does not let it be replaced:
    // the old content stays.
    const fs::path path = config_file_path(dir.path());
    test::write_file(path, "[general]\nstart_hidden = true\n");
    {
        // The holder shares read access only, so opens that would write or replace the file fail
        // while it lives.
        win::UniqueFile holder(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(holder);
        const auto failed = write_config_file(default_config(), path);
        ASSERT_FALSE(failed.has_value());
        EXPECT_EQ(failed.error().kind, ConfigError::Kind::Io);
    }
    // After the handle is closed, the file still holds the old settings.
    EXPECT_EQ(test::read_file(path), "[general]\nstart_hidden = true\n");
}

}  // namespace

namespace {

TEST(ConfigFile, StartupFailureMessageNamesTheFileAndTheError) {
    const config::ConfigError error{config::ConfigError::Kind::Io, "stream did not contain valid UTF-8"};
    // The message says history was left unchanged, then names the path and gives the error text on
    // its own lines, then says how to start again.
    EXPECT_EQ(config::startup_failure_message(L"C:\\ツール\\TAVIN\\config.toml", error),
              "設定ファイルを読み込めないため、起動をやめます。履歴は変えていません。\n\n"
              "C:\\ツール\\TAVIN\\config.toml\n"
              "ファイルを読み書きできません（stream did not contain valid UTF-8）\n\n"
              "設定ファイルを直すか、名前を変えてから（既定の設定で起動します）、もう一度起動してください。");
}

}  // namespace
