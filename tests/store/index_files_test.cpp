#include <gtest/gtest.h>

#include "../support/temp_dir.hpp"
#include "store/index_files.hpp"

namespace {

using namespace store;

TEST(IndexFiles, MissingFilesLoadEmptyAndAreNotCreated) {
    test::TempDir dir;
    EXPECT_EQ(load_history_index(dir.path()).value(), std::vector<EntryMeta>{});
    EXPECT_EQ(load_pinned_index(dir.path()).value(), PinnedList{});
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(IndexFiles, UnreadableFilesGiveTheirErrors) {
    test::TempDir dir;
    test::write_file(dir / "history.toml", "schema_version = 1\n\xFF");
    EXPECT_EQ(display(load_history_index(dir.path()).error()),
              "ファイルを読み書きできません（stream did not contain valid UTF-8）");
    test::write_file(dir / "pinned.toml", "nodes = [\n");
    const auto pinned = load_pinned_index(dir.path());
    ASSERT_FALSE(pinned);
    EXPECT_EQ(pinned.error().kind, StoreError::Kind::Parse);
    EXPECT_TRUE(display(pinned.error()).starts_with("pinned.toml の書式が正しくありません（2 行目、1 文字目: "))
        << display(pinned.error());
}

}  // namespace
