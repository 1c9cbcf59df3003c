/*
 * Tests the data-file readers: read_file_if_exists returns a UTF-8 file's whole text, nothing when
 * the file is absent, and an error for invalid text or a directory; data_file_exists returns the
 * size of a regular file.
 */
#include <gtest/gtest.h>

#include "store/data_files.hpp"
#include "support/temp_dir.hpp"

namespace {

using namespace store;

TEST(ReadFileIfExists, MissingIsNothingAndTextMustBeUtf8) {
    test::TempDir dir;
    EXPECT_EQ(read_file_if_exists(dir / "history.toml").value(), std::nullopt);
    // A missing parent folder also counts as absent, not as an error.
    EXPECT_EQ(read_file_if_exists(dir / "absent" / "history.toml").value(), std::nullopt);

    test::write_file(dir / "ok.toml", "title = \"日本語\"\n");
    EXPECT_EQ(read_file_if_exists(dir / "ok.toml").value(), "title = \"日本語\"\n");
    // An empty file is present with empty text, which is distinct from nullopt.
    test::write_file(dir / "empty.toml", "");
    EXPECT_EQ(read_file_if_exists(dir / "empty.toml").value(), "");

    // A long history's index, read whole into its text.
    std::string long_text;
    while (long_text.size() < 3 * 1024 * 1024) long_text += "preview = \"履歴の" + std::to_string(long_text.size()) + "\"\n";
    test::write_file(dir / "long.toml", long_text);
    EXPECT_EQ(read_file_if_exists(dir / "long.toml").value(), long_text);

    // A lone 0xE9 byte is not valid UTF-8, and the error's display names the file.
    test::write_file(dir / "latin1.toml", "caf\xE9");
    const auto bad = read_file_if_exists(dir / "latin1.toml");
    ASSERT_FALSE(bad);
    EXPECT_EQ(display(bad.error()), "latin1.toml を読み書きできません（stream did not contain valid UTF-8）");

    // A directory under the expected name is an Io error, not an absent file.
    std::filesystem::create_directory(dir / "folder.toml");
    const auto folder = read_file_if_exists(dir / "folder.toml");
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().kind, StoreError::Kind::Io);
}

TEST(DataFileExists, GivesSizeOfFilesOnly) {
    test::TempDir dir;
    test::write_file(dir / "history.toml.tmp", "12345");
    std::filesystem::create_directory(dir / "pinned.toml.tmp");
    // Only regular files have a size. A directory of that name gives nullopt, as an absent file
    // does.
    EXPECT_EQ(data_file_exists(dir.path(), "history.toml.tmp").value(), std::optional<uint64_t>(5));
    EXPECT_EQ(data_file_exists(dir.path(), "pinned.toml.tmp").value(), std::nullopt);
    EXPECT_EQ(data_file_exists(dir.path(), "config.toml.tmp").value(), std::nullopt);
}

}  // namespace
