#include <gtest/gtest.h>

#include <windows.h>

#include "support/temp_dir.hpp"
#include "store/index_files.hpp"
#include "store_test_helpers.hpp"
#include "win/unique.hpp"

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
              "history.toml を読み書きできません（stream did not contain valid UTF-8）");
    test::write_file(dir / "pinned.toml", "nodes = [\n");
    const auto pinned = load_pinned_index(dir.path());
    ASSERT_FALSE(pinned);
    EXPECT_EQ(pinned.error().kind, StoreError::Kind::Parse);
    EXPECT_TRUE(display(pinned.error()).starts_with("pinned.toml の書式が正しくありません（2 行目、1 文字目: "))
        << display(pinned.error());
}

EntryMeta entry(uint8_t n, std::string title) {
    EntryMeta e = store_test::item_meta(n, std::move(title));
    e.modified = 1700000000.0 + n;
    e.hash = 0x1000 + n;
    e.preview = "preview " + std::to_string(n);
    e.formats = {{"CF_UNICODETEXT", 13, e.id.text() + "_0.bin", 10, std::nullopt}};
    return e;
}

TEST(IndexFiles, HistorySavesAndLoadsBack) {
    test::TempDir dir;
    const std::vector<EntryMeta> entries{entry(3, "三"), entry(2, "two"), entry(1, "")};
    ASSERT_TRUE(save_history_index(dir.path(), entries));
    EXPECT_EQ(load_history_index(dir.path()).value(), entries);
    EXPECT_FALSE(std::filesystem::exists(dir / "history.toml.tmp"));

    ASSERT_TRUE(save_history_index(dir.path(), {}));
    EXPECT_EQ(test::read_file(dir / "history.toml"), "schema_version = 1\nentries = []\n");
}

TEST(IndexFiles, RemovingIdsRewritesOnlyWhenSomethingGoes) {
    test::TempDir dir;
    EXPECT_TRUE(remove_from_history_index(dir.path(), {store_test::id(1)}));
    EXPECT_FALSE(std::filesystem::exists(dir / "history.toml")) << "no file, nothing written";

    // A hand-written file with a repeated id: every occurrence goes.
    const std::vector<EntryMeta> entries{entry(1, "a"), entry(2, "b"), entry(1, "a again"), entry(3, "c")};
    ASSERT_TRUE(save_history_index(dir.path(), entries));
    const std::string hand_written = "# kept as written\n" + test::read_file(dir / "history.toml");
    test::write_file(dir / "history.toml", hand_written);

    EXPECT_TRUE(remove_from_history_index(dir.path(), {store_test::id(9)}));
    EXPECT_EQ(test::read_file(dir / "history.toml"), hand_written) << "nothing dropped, file untouched";

    ASSERT_TRUE(remove_from_history_index(dir.path(), {store_test::id(1), store_test::id(3)}));
    EXPECT_EQ(load_history_index(dir.path()).value(), std::vector<EntryMeta>{entry(2, "b")});

    test::write_file(dir / "history.toml", "broken = [");
    const auto failed = remove_from_history_index(dir.path(), {store_test::id(2)});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, StoreError::Kind::Parse);
    EXPECT_EQ(test::read_file(dir / "history.toml"), "broken = [");
}

TEST(IndexFiles, FailedSaveKeepsThePreviousFile) {
    test::TempDir dir;
    test::write_file(dir / "pinned.toml", "schema_version = 1\nnodes = []\n");
    const auto target = dir / "pinned.toml";
    win::UniqueFile holder(::CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(holder);
    PinnedList tree;
    tree.push_back(store_test::folder(1, "新しいフォルダ"));
    const auto saved = save_pinned_index(dir.path(), tree);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().kind, StoreError::Kind::Io);
    holder.reset();
    EXPECT_EQ(load_pinned_index(dir.path()).value(), PinnedList{});

    ASSERT_TRUE(save_pinned_index(dir.path(), tree));
    EXPECT_EQ(load_pinned_index(dir.path()).value(), tree);
}

}  // namespace
